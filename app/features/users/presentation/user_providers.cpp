/*
 * Defines the providers that join the user screens to the repository. The list provider watches
 * both the query and the repository, so replacing the query fetches again, while the two notifiers
 * only read the repository when an operation starts. A successful deletion or save invalidates the
 * list, and a failed one leaves it alone.
 */
#include "app/features/users/presentation/user_providers.h"

#include "app/features/users/data/user_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider =
    Provider<std::shared_ptr<UserRepository>>::autoDispose(
        [](Ref&) -> std::shared_ptr<UserRepository> { return std::make_shared<UserRepositoryImpl>(); },
        "userRepositoryProvider");

const NotifierProvider<UserFilters> userFiltersProvider =
    NotifierProvider<UserFilters>::autoDispose("userFiltersProvider");

const FutureProvider<std::vector<ManagedUser>> userListProvider = FutureProvider<std::vector<ManagedUser>>::autoDispose(
    [](Ref& ref) {
        const UserQueryParams params = ref.watch(userFiltersProvider);
        return ref.watch(userRepositoryProvider)->getUsers(params);
    },
    "userListProvider");

const NotifierProvider<UserActionNotifier> userActionProvider =
    NotifierProvider<UserActionNotifier>::autoDispose("userActionProvider");

const NotifierProvider<UserFormNotifier> userFormProvider =
    NotifierProvider<UserFormNotifier>::autoDispose("userFormProvider");

QFuture<FailureOr<void>> UserActionNotifier::deleteUser(const QString& id) {
    ProviderContainer& container = ref().container();
    // The container outlives every screen, so the list is refreshed even when this notifier has gone.
    return ref().read(userRepositoryProvider)->deleteUser(id).then([&container](FailureOr<void> result) {
        if (result) container.invalidate(userListProvider);
        return result;
    });
}

// Sets the state to true for as long as the save runs. The caller gets the repository's result
// unchanged, apart from a cancellation, which becomes a failure.
QFuture<FailureOr<ManagedUser>> UserFormNotifier::saveUser(const ManagedUser& user, bool isNew) {
    setState(true);
    ProviderContainer& container = ref().container();
    const std::shared_ptr<UserRepository> repository = ref().read(userRepositoryProvider);
    QFuture<FailureOr<ManagedUser>> saved = isNew ? repository->createUser(user) : repository->updateUser(user);
    // The weak pointer expires when the notifier is destroyed, and the check comes before this is
    // touched, so a late answer does not write to a dead notifier.
    const auto finish = [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) setState(false);
    };
    return saved
        .then([&container, finish](FailureOr<ManagedUser> result) {
            if (result) container.invalidate(userListProvider);
            finish();
            return result;
        })
        .onCanceled([finish]() -> FailureOr<ManagedUser> {
            finish();
            return UnknownFailure(QStringLiteral("The operation was cancelled"));
        });
}

} // namespace morvik
