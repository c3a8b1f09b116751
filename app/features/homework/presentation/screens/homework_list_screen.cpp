/*
 * Lists the school's homework by turning each entry of the unfiltered list into a row for the
 * shared register screen.
 */
#include "app/features/homework/presentation/screens/homework_list_screen.h"

#include "app/features/homework/presentation/homework_paths.h"
#include "app/features/homework/presentation/homework_providers.h"

namespace morvik {

namespace {

// Gives a subtitle such as "Due: 2026-03-05 | Subject: Math"; the id also builds the path to the
// edit form.
RegisterRow homeworkCard(const Homework& homework) {
    return {.id = homework.id,
            .title = homework.title,
            .subtitle = QStringLiteral("Due: ") + homework.dueDate.dateTime.date().toString(Qt::ISODate) +
                        QStringLiteral(" | Subject: ") + homework.subject,
            .editPath = HomeworkPaths::edit(homework.id)};
}

} // namespace

HomeworkListScreen::HomeworkListScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No homework records found."),
                          .reload = [&container] { container.invalidate(homeworkListProvider(HomeworkListKey{})); }},
                         parent) {
    // Uses the same key as reload, so reloading refreshes the very list shown here.
    bindRows<Homework>(homeworkListProvider(HomeworkListKey{}), &homeworkCard);
}

} // namespace morvik
