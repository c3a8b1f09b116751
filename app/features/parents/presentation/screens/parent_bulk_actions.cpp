#include "app/features/parents/presentation/screens/parent_bulk_actions.h"

#include "app/core/presentation/widgets/register_change.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

// `change` on the register as it is when it runs.
std::function<FailureOr<void>()> parentRegisterChange(ProviderContainer& container,
                                                      std::function<FailureOr<void>(ParentRepository&)> change) {
    return [&container, change = std::move(change)]() -> FailureOr<void> {
        const std::shared_ptr<ParentRepository> repository = container.read(parentRepositoryProvider);
        if (!repository) return ServerFailure(QStringLiteral("No parent register"));
        return change(*repository);
    };
}

std::function<void()> parentListReload(ProviderContainer& container) {
    return [&container] { container.invalidate(parentListProvider); };
}

} // namespace

bool mayManageParents(ProviderContainer& container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->hasPermission(AppPermission::parentManage);
}

void restoreParentFrom(QWidget& screen, ProviderContainer& container, const QString& id) {
    runRegisterChange(
        screen,
        parentRegisterChange(container, [id](ParentRepository& repository) { return repository.restoreParent(id); }),
        {.reload = parentListReload(container)});
}

void runParentBulkAction(QWidget& screen, ProviderContainer& container, const ConfirmOptions& question,
                         FailureOr<void> (ParentRepository::*operation)(const QStringList&)) {
    const QStringList ids = container.read(selectedParentsProvider);
    runRegisterBulkAction(
        screen, question,
        parentRegisterChange(container,
                             [ids, operation](ParentRepository& repository) { return (repository.*operation)(ids); }),
        {.clearSelection = [&container] { container.notifier(selectedParentsProvider).clear(); },
         .reload = parentListReload(container)});
}

} // namespace morvik
