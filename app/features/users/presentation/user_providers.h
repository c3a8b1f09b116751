#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/users/domain/user_repository.h"

#include <memory>
#include <variant>
#include <vector>

namespace morvik {

// A fresh demonstration repository whenever a user screen opens; it goes, with its changes, when the last
// one closes.
extern const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider;

// The list's query; screens replace the whole value.
class UserFilters final : public Notifier<UserQueryParams> {
public:
    void setFilters(UserQueryParams params) { setState(std::move(params)); }

protected:
    UserQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<UserFilters> userFiltersProvider;

// The page of users the filters ask for.
extern const FutureProvider<std::vector<ManagedUser>> userListProvider;

// Operations on listed users; on success the list asks again.
class UserActionNotifier final : public Notifier<std::monostate> {
public:
    QFuture<FailureOr<void>> deleteUser(const QString& id);

protected:
    std::monostate build(Ref&) override { return {}; }
};
extern const NotifierProvider<UserActionNotifier> userActionProvider;

// The form's save; its state is whether a save is running.
class UserFormNotifier final : public Notifier<bool> {
public:
    QFuture<FailureOr<ManagedUser>> saveUser(const ManagedUser& user, bool isNew);

protected:
    bool build(Ref&) override { return false; }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
extern const NotifierProvider<UserFormNotifier> userFormProvider;

} // namespace morvik
