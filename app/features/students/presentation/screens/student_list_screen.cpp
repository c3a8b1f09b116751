/*
 * Draws the students as register cards and hands the base list screen its behaviour as callbacks.
 * Search, paging, the filters drawer and the step after construction share one path: each takes
 * the current studentQueryParamsProvider value, changes a few fields and sets it back. Cards are
 * rebuilt when the student, class or section list reports a change, so a callback here does not
 * touch the rows itself. The chosen ids live in selectedStudentsProvider rather than in the
 * screen, and the bulk actions and the lifecycle hub work from them.
 */
#include "app/features/students/presentation/screens/student_list_screen.h"

#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/features/students/presentation/student_placement_text.h"
#include "app/features/students/presentation/screens/student_bulk_actions.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/widgets/student_filters_drawer.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Absent and empty values add nothing, so the joined line has no label without a value and no
// doubled separator.
void addStudentCardPart(QStringList& parts, const QString& label, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) parts << label + *value;
}

// The tiles belong to the returned widget, which has no parent yet; whoever places it takes
// ownership.
QWidget* studentLoadingPlaceholders() {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < StudentListScreen::loadingCards; ++i) {
        auto* tile = new ListTile({.title = QStringLiteral("Loading...")});
        tile->setObjectName(QStringLiteral("loadingCard"));
        column->addWidget(tile);
    }
    // The stretch takes the spare height, so the tiles stay together at the top instead of
    // spreading over the page.
    column->addStretch();
    return rows;
}

// Completes an action with its press handler. The repository method comes in as a member pointer,
// so archive and delete share one route through runStudentBulkAction and differ in wording and
// operation alone. The question and the pointer are copied into the handler, but the screen and
// the container are held by reference and must outlive the action.
SelectionAction studentBulkAction(QWidget& screen, ProviderContainer& container, SelectionAction action,
                                  BulkQuestion question,
                                  FailureOr<void> (StudentRepository::*operation)(const QStringList&)) {
    action.onPressed = [&screen, &container, question, operation] {
        runStudentBulkAction(screen, container, question, operation);
    };
    return action;
}

// The callbacks hold the container by reference and read the providers when they are called.
// Rights, chosen ids and query parameters are therefore those of the moment of use, not those of
// construction; a value read here and captured instead would go stale.
RegisterListOptions studentListOptions(ProviderContainer& container) {
    RegisterListSelection selection{
        .mayChoose = [&container] { return mayManageStudents(container); },
        .chosen = [&container] { return container.read(selectedStudentsProvider); },
        .toggle = [&container](const QString& id) { container.notifier(selectedStudentsProvider).toggle(id); },
        .clear = [&container] { container.notifier(selectedStudentsProvider).clear(); },
        .actions = [&container](QWidget& screen) -> std::vector<SelectionAction> {
            // The choice stays when the list goes: the lifecycle hub offers it for promotion.
            SelectionAction promote{
                .label = QStringLiteral("Promote"), .icon = QStringLiteral("upgrade"), .onPressed = [&container] {
                    // Only navigates: the ids stay in selectedStudentsProvider, where
                    // promotionRosterProvider finds them and puts them before any class and
                    // section.
                    container.read(appRouterProvider)->go(StudentPaths::lifecycle);
                }};
            return {std::move(promote),
                    studentBulkAction(screen, container,
                                      {.label = QStringLiteral("Archive"), .icon = QStringLiteral("archive")},
                                      {.title = QStringLiteral("Bulk Archive"), .verb = QStringLiteral("Archive")},
                                      &StudentRepository::bulkArchive),
                    studentBulkAction(
                        screen, container,
                        {.label = QStringLiteral("Delete"), .icon = QStringLiteral("delete"), .destructive = true},
                        {.title = QStringLiteral("Bulk Delete"),
                         .verb = QStringLiteral("Delete"),
                         .qualifier = QStringLiteral("permanently"),
                         .destructive = true},
                        &StudentRepository::bulkDelete)};
        }};
    return {.emptyText = QStringLiteral("No students found."),
            .reload = invalidating(container, studentListProvider),
            .rowName = QStringLiteral("studentCard"),
            .search =
                [&container](const QString& text) {
                    StudentQueryParams params = container.read(studentQueryParamsProvider);
                    // A cleared search field becomes no search at all, not a search for an empty
                    // text.
                    params.searchQuery = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                    // A new search has its own results, so it starts from the first of them. The
                    // limit is left as it is, including what loading more has added to it.
                    params.offset = 0;
                    container.notifier(studentQueryParamsProvider).setParams(params);
                },
            .searchHint = QStringLiteral("Press Enter to search Name, Admission, Roll, PEN, SR, NIC, Mobile..."),
            .searchName = QStringLiteral("studentSearch"),
            .selection = std::move(selection),
            .paging =
                RegisterListPaging{.limit = [&container] { return container.read(studentQueryParamsProvider).limit; },
                                   .loadMore =
                                       [&container] {
                                           StudentQueryParams params = container.read(studentQueryParamsProvider);
                                           // Grows the limit by one default page and leaves the
                                           // offset alone, so the earlier rows stay in the answer.
                                           // With a default of L, the first press asks for 2L
                                           // students and the second for 3L.
                                           params.limit += StudentQueryParams{}.limit;
                                           container.notifier(studentQueryParamsProvider).setParams(params);
                                       }},
            .loadingView = &studentLoadingPlaceholders};
}

// The name of the record with `id` in a loaded list, none when it is not there or the list is not loaded.
template <class Record>
std::optional<QString> studentListNameIn(const AsyncValue<std::vector<Record>>& list, const QString& id) {
    if (const std::vector<Record>* records = list.valueOrNull())
        for (const Record& record : *records)
            if (record.id == id) return record.name;
    // A list still loading and an id missing from a loaded list give the same answer; callers
    // cannot tell the two apart.
    return std::nullopt;
}

} // namespace

// The admission number and the placement are put in even when empty; the other three numbers
// appear when they hold text. With admission number 12, placement "5 A", no PEN, an empty SR and
// NIC 77 the line is "Adm: 12 | Class: 5 A | NIC: 77".
QString studentCardLine(const Student& student, const QString& placement) {
    QStringList parts{QStringLiteral("Adm: ") + student.admissionNumber, QStringLiteral("Class: ") + placement};
    addStudentCardPart(parts, QStringLiteral("PEN: "), student.penNumber);
    addStudentCardPart(parts, QStringLiteral("SR: "), student.schoolRegisterNumber);
    addStudentCardPart(parts, QStringLiteral("NIC: "), student.nicNumber);
    return parts.join(QStringLiteral(" | "));
}

StudentListScreen::StudentListScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container, studentListOptions(container), parent),
      filter_(
          iconToolButton(QStringLiteral("filter_list"), QStringLiteral("Filters"), QStringLiteral("filterButton"))) {
    setObjectName(QStringLiteral("studentListScreen"));
    addTopButton(filter_);
    connect(filter_, &QAbstractButton::clicked, this, [this] { openFilters(); });
    watchSelection(selectedStudentsProvider);
    // The cards name the class and section, so they are made again when a structure list changes.
    scope_.watch(studentListProvider, [this](const auto&) { showStudents(); });
    scope_.watch(classListProvider, [this](const auto&) { showStudents(); });
    scope_.watch(sectionListProvider, [this](const auto&) { showStudents(); });
    // Draws what the providers hold now, so the first view does not depend on a later change.
    showStudents();
    // The archived list shares the parameters; coming from it the list asks for the others again.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop once construction is over, and is dropped if the screen is
        // destroyed first, because the timer is tied to it. Parameters that are not archived are
        // left untouched, so the usual opening sets nothing. Search text, filters and limit carry
        // over; the archived flag and the offset are reset.
        StudentQueryParams params = container_.read(studentQueryParamsProvider);
        if (!params.archived) return;
        params.archived = false;
        params.offset = 0;
        container_.notifier(studentQueryParamsProvider).setParams(params);
    });
}

// Builds all rows again from the three lists as they stand. A class or section list that has not
// loaded gives no name to the placement text; the watch on that list calls this again when it
// changes.
void StudentListScreen::showStudents() {
    const auto classes = container_.read(classListProvider);
    const auto sections = container_.read(sectionListProvider);
    // Read once per pass, so either each card gets the Archive button or none does.
    const bool manages = mayManageStudents(container_);
    setRows(container_.read(studentListProvider).whenData([&](const std::vector<Student>& students) {
        std::vector<RegisterRow> rows;
        rows.reserve(students.size());
        for (const Student& student : students) {
            const QString placement = studentPlacementText(studentListNameIn(classes, student.classId),
                                                           studentListNameIn(sections, student.sectionId));
            RegisterRow row{.id = student.id,
                            .title = student.fullName(),
                            .subtitle = studentCardLine(student, placement),
                            .editPath = StudentPaths::edit(student.id),
                            .detailsPath = StudentPaths::details(student.id),
                            .leading = [photo = student.photoUrl]() -> QWidget* {
                                // An empty address counts as no photo. The photo is captured by
                                // value because the card's leading widget may be made after the
                                // student record it came from is gone.
                                if (photo && !photo->isEmpty()) return new PhotoAvatar(photo, photoRadius, photoIcon);
                                return iconLabel(QStringLiteral("person"), photoIcon);
                            }};
            if (manages) {
                row.buttons.push_back({.icon = QStringLiteral("archive"),
                                       .tooltip = QStringLiteral("Archive"),
                                       .name = QStringLiteral("archiveButton"),
                                       .onPressed = [this, id = student.id, name = student.label()] {
                                           // The id and name are copies, since a press comes long
                                           // after the loop's student reference has ended.
                                           archiveStudentFrom(*this, container_, id, name);
                                       }});
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }));
}

void StudentListScreen::openFilters() {
    // A non-null drawer_ means the drawer is open, so a second press on the filter button changes
    // nothing.
    if (drawer_) return;
    drawer_ = new StudentFiltersDrawer(
        container_.read(studentQueryParamsProvider),
        [this](const StudentFilterChoices& choices) {
            // The choices are applied to the parameters as they are now, not to those the drawer
            // was opened with, so a search made while it was open is kept.
            container_.notifier(studentQueryParamsProvider)
                .setParams(choices.appliedTo(container_.read(studentQueryParamsProvider)));
            closeFilters();
        },
        [this] { closeFilters(); });
    body()->addWidget(drawer_);
}

void StudentListScreen::closeFilters() {
    if (!drawer_) return;
    // This can run inside the drawer's own callback, so the drawer must not be deleted on the
    // spot. It is hidden at once, deleted when control returns to the event loop, and forgotten
    // here so that openFilters can make a new one.
    drawer_->hide();
    drawer_->deleteLater();
    drawer_ = nullptr;
}

} // namespace morvik
