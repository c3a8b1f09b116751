#pragma once

#include "app/features/users/domain/user_repository.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace morvik {

class Clock;
class DelayScheduler;

// A demonstration set of 50 generated users held in memory, answering after a fixed pause. It reads and
// writes nothing else: changes last as long as the instance.
class UserRepositoryImpl final : public UserRepository {
public:
    static constexpr int generatedUserCount = 50;
    static constexpr int pageSize = 20;
    static constexpr std::chrono::milliseconds listDelay{600};
    static constexpr std::chrono::milliseconds lookupDelay{300};
    static constexpr std::chrono::milliseconds writeDelay{600};

    // Real pauses on timers and the system clock.
    UserRepositoryImpl();
    // Pauses and "now" as the caller decides (tests); both must outlive the repository.
    UserRepositoryImpl(DelayScheduler& delays, const Clock& clock);
    ~UserRepositoryImpl() override;

    QFuture<FailureOr<std::vector<ManagedUser>>> getUsers(const UserQueryParams& params) override;
    QFuture<FailureOr<ManagedUser>> getUserById(const QString& id) override;
    QFuture<FailureOr<ManagedUser>> createUser(const ManagedUser& user) override;
    QFuture<FailureOr<ManagedUser>> updateUser(const ManagedUser& user) override;
    QFuture<FailureOr<void>> deleteUser(const QString& id) override;

private:
    // Runs `work` after `delay`; an answer still pending when the repository goes is abandoned.
    template <class T> QFuture<FailureOr<T>> after(std::chrono::milliseconds delay, std::function<FailureOr<T>()> work);

    void generateUsers();
    std::vector<ManagedUser> listed(const UserQueryParams& params) const;
    ManagedUser* find(const QString& id);

    std::unique_ptr<DelayScheduler> ownDelays_;
    DelayScheduler& delays_;
    const Clock& clock_;
    std::vector<ManagedUser> _users;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace morvik
