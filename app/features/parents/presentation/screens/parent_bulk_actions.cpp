/*
 * Runs the changes made to parents from the list screens: restoring one, and archiving, restoring
 * or deleting the chosen ones. A change is wrapped as a function that looks up the repository when
 * it runs, then handed with a reload callback to the shared register helpers. Bulk work also gets
 * a confirmation text built from the loaded list, and a callback that clears the selection.
 */
#include "app/features/parents/presentation/screens/parent_bulk_actions.h"

#include "app/core/presentation/widgets/register_change.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

// `change` on the register as it is when it runs.
std::function<FailureOr<void>()> parentRegisterChange(ProviderContainer& container,
                                                      std::function<FailureOr<void>(ParentRepository&)> change) {
    return [&container, change = std::move(change)]() -> FailureOr<void> {
        // The local shared pointer keeps the repository alive for the whole call. Without a
        // repository the result is a failure, reported like one from the repository itself.
        const std::shared_ptr<ParentRepository> repository = container.read(parentRepositoryProvider);
        if (!repository) return ServerFailure(QStringLiteral("No parent register"));
        return change(*repository);
    };
}

std::function<void()> parentListReload(ProviderContainer& container) {
    return [&container] { container.invalidate(parentListProvider); };
}

// The parents as the loaded list names them.
RecordLabels shownParentLabels(ProviderContainer& container) {
    // Stays empty while the list has no value, so a chosen parent may have no label here.
    RecordLabels shown;
    const auto loaded = container.read(parentListProvider);
    if (const std::vector<Parent>* parents = loaded.valueOrNull())
        for (const Parent& parent : *parents)
            shown.insert(parent.id, personLabel(parentPairName(parent), parent.parentId));
    return shown;
}

} // namespace

bool mayManageParents(ProviderContainer& container) {
    // With nobody signed in the answer is no.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->hasPermission(AppPermission::parentManage);
}

void restoreParentFrom(QWidget& screen, ProviderContainer& container, const QString& id) {
    runRegisterChange(
        screen,
        parentRegisterChange(container, [id](ParentRepository& repository) { return repository.restoreParent(id); }),
        {.reload = parentListReload(container)});
}

void runParentBulkAction(QWidget& screen, ProviderContainer& container, const BulkQuestion& question,
                         FailureOr<void> (ParentRepository::*operation)(const QStringList&)) {
    // Copied once, before the question is asked: the confirmation and the operation get the same
    // ids, even if the selection changes while the question is open.
    const QStringList ids = container.read(selectedParentsProvider);
    runRegisterBulkAction(
        screen,
        bulkConfirmation(question, {QStringLiteral("parent"), QStringLiteral("parents")}, shownParentLabels(container),
                         ids),
        parentRegisterChange(container,
                             [ids, operation](ParentRepository& repository) { return (repository.*operation)(ids); }),
        {.clearSelection = [&container] { container.notifier(selectedParentsProvider).clear(); },
         .reload = parentListReload(container)});
}

} // namespace morvik
