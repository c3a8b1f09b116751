/*
 * Configures the generic archived-records screen for parents: a set of callbacks for choosing,
 * restoring and deleting, and a function that turns a parent into a card. The callbacks read the
 * container when they are called, so they follow the current user and selection. Restores and
 * deletes go through the shared parent actions, which reload the list. Selection and query
 * parameters are shared with the active list, so the screen has to switch the parameters to
 * archived after it opens.
 */
#include "app/features/parents/presentation/screens/archived_parents_screen.h"

#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/screens/parent_bulk_actions.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"

#include <QtCore/QTimer>

namespace morvik {

namespace {

// The route admits holders of `parentManage` only; the check keeps choosing theirs wherever the screen
// is shown.
ArchivedRecordsOptions archivedParentsOptions(ProviderContainer& container) {
    // The callbacks hold the container by reference, so it must outlive the screen.
    return {.emptyText = QStringLiteral("No archived parents."),
            .mayChoose = [&container] { return mayManageParents(container); },
            .chosen = [&container] { return container.read(selectedParentsProvider); },
            .toggle = [&container](const QString& id) { container.notifier(selectedParentsProvider).toggle(id); },
            .clear = [&container] { container.notifier(selectedParentsProvider).clear(); },
            .restoreChosen =
                [&container](QWidget& screen) {
                    runParentBulkAction(screen, container,
                                        {.title = QStringLiteral("Bulk Restore"), .verb = QStringLiteral("Restore")},
                                        &ParentRepository::bulkRestore);
                },
            .deleteChosen =
                [&container](QWidget& screen) {
                    runParentBulkAction(screen, container,
                                        {.title = QStringLiteral("Bulk Delete"),
                                         .verb = QStringLiteral("Delete"),
                                         .qualifier = QStringLiteral("permanently"),
                                         .destructive = true},
                                        &ParentRepository::bulkDelete);
                },
            .restore = [&container](QWidget& screen,
                                    const ArchivedRecord& record) { restoreParentFrom(screen, container, record.id); }};
}

// The record carries parent.id, which restoring and choosing work with; the code people see is
// parent.parentId, shown as for example "ID: P-104".
ArchivedRecord archivedParentRow(const Parent& parent) {
    return {parent.id, parentPairName(parent), QStringLiteral("ID: ") + parent.parentId};
}

} // namespace

ArchivedParentsScreen::ArchivedParentsScreen(ProviderContainer& container, QWidget* parent)
    : ArchivedRecordsScreen(container, archivedParentsOptions(container), parent) {
    setObjectName(QStringLiteral("archivedParentsScreen"));
    watchSelection(selectedParentsProvider);
    bindRecords<Parent>(parentListProvider, &archivedParentRow);
    // The active list shares the parameters; coming from it this list asks for the archived parents.
    QTimer::singleShot(0, this, [this] {
        // A zero timer fires once the event loop runs again, so the parameters change after
        // construction has finished. With the screen as its context, the call is dropped if the
        // screen is destroyed first. The search is carried over: "Rao" on the active list stays
        // "Rao" here, with archived set to true.
        const ParentQueryParams params = container_.read(parentQueryParamsProvider);
        if (params.archived) return;
        container_.notifier(parentQueryParamsProvider).setParams(parentListParams(params.searchQuery, true));
    });
}

} // namespace morvik
