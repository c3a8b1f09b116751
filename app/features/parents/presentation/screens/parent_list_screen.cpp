/*
 * Configures the generic list screen for parents: search, reload, selection with bulk archiving,
 * and the row made from a parent. It also holds the two helpers that the other parent screens
 * share, one for query parameters and one for the pair's name. Search text and the archived flag
 * live in a provider used by the archived list as well, so the screen sets the flag back to active
 * after opening. The selection is shared in the same way, and both screens watch it.
 */
#include "app/features/parents/presentation/screens/parent_list_screen.h"

#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/features/parents/presentation/parent_paths.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/screens/parent_bulk_actions.h"
#include "app/features/parents/presentation/widgets/parent_avatar.h"

#include <QtCore/QTimer>

namespace morvik {

namespace {

RegisterListOptions parentListOptions(ProviderContainer& container) {
    // The route admits `parentView` too; choosing and the bulk action are for those who may change parents.
    RegisterListSelection selection{
        .mayChoose = [&container] { return mayManageParents(container); },
        .chosen = [&container] { return container.read(selectedParentsProvider); },
        .toggle = [&container](const QString& id) { container.notifier(selectedParentsProvider).toggle(id); },
        .clear = [&container] { container.notifier(selectedParentsProvider).clear(); },
        .actions = [&container](QWidget& screen) -> std::vector<SelectionAction> {
            // The handler refers to the screen it was made for and must not run after that screen
            // is gone. The chosen ids are not captured: runParentBulkAction reads them when the
            // button is pressed.
            return {{.label = QStringLiteral("Archive"), .icon = QStringLiteral("archive"), .onPressed = [&] {
                         runParentBulkAction(
                             screen, container,
                             {.title = QStringLiteral("Bulk Archive"), .verb = QStringLiteral("Archive")},
                             &ParentRepository::bulkArchive);
                     }}};
        }};
    // The selection is moved in as the last step, after its callbacks have been set.
    return {.emptyText = QStringLiteral("No parents found."),
            .reload = invalidating(container, parentListProvider),
            .rowName = QStringLiteral("parentCard"),
            .search =
                [&container](const QString& text) {
                    // As typed: a trailing blank is part of the search, and an empty text searches for nothing.
                    const bool archived = container.read(parentQueryParamsProvider).archived;
                    // The archived flag read above is passed on unchanged, so a search never
                    // switches between active and archived parents. "Rao " is sent with its blank,
                    // and an empty text becomes no search at all.
                    container.notifier(parentQueryParamsProvider)
                        .setParams(
                            parentListParams(text.isEmpty() ? std::nullopt : std::optional<QString>(text), archived));
                },
            .searchHint = QStringLiteral("Search by Father/Mother Name, Parent ID..."),
            .searchName = QStringLiteral("parentSearch"),
            .selection = std::move(selection)};
}

// Selection and both paths use parent.id, while the subtitle shows the register's own code: "ID:
// P-104 | Contact: 555 0100". Mixing up the two would make the paths point to no parent or the
// wrong one.
RegisterRow parentRow(const Parent& parent) {
    return {.id = parent.id,
            .title = parentPairName(parent),
            .subtitle =
                QStringLiteral("ID: ") + parent.parentId + QStringLiteral(" | Contact: ") + parent.primaryContactNumber,
            .editPath = ParentPaths::edit(parent.id),
            .detailsPath = ParentPaths::details(parent.id),
            .leading = [] { return parentAvatar(20, 24); }};
}

} // namespace

// Starts from default parameters instead of the current ones, so a caller has to pass in whatever
// should survive, as both list screens do with the search.
ParentQueryParams parentListParams(std::optional<QString> searchQuery, bool archived) {
    ParentQueryParams params;
    params.searchQuery = std::move(searchQuery);
    params.archived = archived;
    return params;
}

// Used for cards, the details heading and the names in bulk questions, so a change of format shows
// in all of them. "Arun" and "Meera" give "Arun & Meera".
QString parentPairName(const Parent& parent) {
    return parent.fatherName + QStringLiteral(" & ") + parent.motherName;
}

ParentListScreen::ParentListScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container, parentListOptions(container), parent) {
    setObjectName(QStringLiteral("parentListScreen"));
    watchSelection(selectedParentsProvider);
    bindRows<Parent>(parentListProvider, &parentRow);
    // The archived list shares the parameters; coming from it the list asks for the active parents.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop after construction, and not at all if the screen is destroyed
        // before. Coming from the archived list with the search "Rao", it keeps "Rao" and sets
        // archived to false; if the flag is already false, the parameters are left untouched.
        const ParentQueryParams params = container_.read(parentQueryParamsProvider);
        if (!params.archived) return;
        container_.notifier(parentQueryParamsProvider).setParams(parentListParams(params.searchQuery, false));
    });
}

} // namespace morvik
