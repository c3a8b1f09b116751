/*
 * Answers user queries and edits from a vector filled at construction. Each public operation wraps
 * its work in a lambda and passes it to after(), which runs it once the delay has passed and
 * fulfils the returned future. The work reads or changes _users at that later moment, not at the
 * call, so a lookup made right after a delete can answer (300 ms) before the delete is applied
 * (600 ms).
 */
#include "app/features/users/data/user_repository_impl.h"

#include "app/core/async/delay_scheduler.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"

#include <QtCore/QPromise>

#include <algorithm>

namespace morvik {

namespace {

const QString emailDomain = QStringLiteral("@example.com");

Failure userNotFound() {
    return UnknownFailure(QStringLiteral("User not found."));
}

// The needle must already be lower case, as listed() makes it. The fields are tested one by one:
// "user7" is found through the email, though neither name holds it.
bool matchesSearch(const ManagedUser& user, const QString& needle) {
    return user.firstName.toLower().contains(needle) || user.lastName.toLower().contains(needle) ||
           user.email.toLower().contains(needle);
}

} // namespace

// delays_ refers to the scheduler held by ownDelays_, so ownDelays_ has to stay declared before it
// in the class.
UserRepositoryImpl::UserRepositoryImpl()
    : ownDelays_(std::make_unique<QtDelayScheduler>()), delays_(*ownDelays_), clock_(Clock::system()) {
    generateUsers();
}

UserRepositoryImpl::UserRepositoryImpl(DelayScheduler& delays, const Clock& clock) : delays_(delays), clock_(clock) {
    generateUsers();
}

// Defined here because the header only forward-declares DelayScheduler, and unique_ptr needs the
// complete type to delete it.
UserRepositoryImpl::~UserRepositoryImpl() = default;

void UserRepositoryImpl::generateUsers() {
    const QDateTime now = clock_.now();
    for (int i = 0; i < generatedUserCount; ++i) {
        const QString number = QString::number(i);
        // Roles repeat every six users (user 7 gets 7 % 6 = 1, schoolAdmin), every fifth from user
        // 0 is inactive, and the last one, user 49, starts deleted. User i was created i days ago,
        // so the vector runs from newest to oldest.
        _users.push_back(ManagedUser{
            .id = QStringLiteral("user_") + number,
            .email = QStringLiteral("user") + number + emailDomain,
            .firstName = QStringLiteral("User"),
            .lastName = number,
            .role = allManagedUserRoles[static_cast<std::size_t>(i) % allManagedUserRoles.size()],
            .isActive = i % 5 != 0,
            .isDeleted = i == generatedUserCount - 1,
            .createdAt = now.addDays(-i),
        });
    }
}

template <class T>
QFuture<FailureOr<T>> UserRepositoryImpl::after(std::chrono::milliseconds delay, std::function<FailureOr<T>()> work) {
    // QPromise can only be moved; the shared pointer keeps the lambda copyable.
    auto promise = std::make_shared<QPromise<FailureOr<T>>>();
    promise->start();
    QFuture<FailureOr<T>> future = promise->future();
    // The weak pointer expires with the repository, so work that captured this is not run on a
    // destroyed object.
    delays_.schedule(delay, [promise, alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.expired()) return; // dropping the promise abandons the answer
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

std::vector<ManagedUser> UserRepositoryImpl::listed(const UserQueryParams& params) const {
    const QString needle = params.searchQuery.value_or(QString()).toLower();
    std::vector<ManagedUser> matching;
    for (const ManagedUser& user : _users) {
        if (user.isDeleted) continue;
        if (!needle.isEmpty() && !matchesSearch(user, needle)) continue;
        if (params.role && user.role != *params.role) continue;
        // The first test asks whether the filter is present, not its value: a filter of false
        // still applies and keeps the inactive users.
        if (params.isActive && user.isActive != *params.isActive) continue;
        matching.push_back(user);
    }
    // A negative offset would index before the list; it reads as the first page.
    const auto start = static_cast<std::size_t>(std::max(params.offset, 0));
    // Also guards the iterator arithmetic below. Unfiltered, 49 generated users are listed: offset
    // 40 gives the last 9, offset 60 an empty page.
    if (start >= matching.size()) return {};
    const auto end = std::min(matching.size(), start + pageSize);
    return {matching.begin() + static_cast<std::ptrdiff_t>(start), matching.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The pointer goes into _users and an insertion invalidates it, so use it within one piece of work
// and don't keep it.
ManagedUser* UserRepositoryImpl::find(const QString& id) {
    const auto found =
        std::find_if(_users.begin(), _users.end(), [&id](const ManagedUser& user) { return user.id == id; });
    return found == _users.end() ? nullptr : &*found;
}

QFuture<FailureOr<std::vector<ManagedUser>>> UserRepositoryImpl::getUsers(const UserQueryParams& params) {
    return after<std::vector<ManagedUser>>(
        listDelay, [this, params]() -> FailureOr<std::vector<ManagedUser>> { return listed(params); });
}

QFuture<FailureOr<ManagedUser>> UserRepositoryImpl::getUserById(const QString& id) {
    return after<ManagedUser>(lookupDelay, [this, id]() -> FailureOr<ManagedUser> {
        if (const ManagedUser* user = find(id)) return *user;
        return userNotFound();
    });
}

QFuture<FailureOr<ManagedUser>> UserRepositoryImpl::createUser(const ManagedUser& user) {
    return after<ManagedUser>(writeDelay, [this, user]() -> FailureOr<ManagedUser> {
        ManagedUser stored = user;
        stored.id = newUuidV4();
        stored.createdAt = clock_.now();
        // Inserted at the front to keep the newest-first order of the generated users.
        _users.insert(_users.begin(), stored);
        return stored;
    });
}

// The whole record is replaced and only updatedAt is set here, so the caller passes every other
// value it wants kept.
QFuture<FailureOr<ManagedUser>> UserRepositoryImpl::updateUser(const ManagedUser& user) {
    return after<ManagedUser>(writeDelay, [this, user]() -> FailureOr<ManagedUser> {
        ManagedUser* existing = find(user.id);
        if (!existing) return userNotFound();
        *existing = user;
        existing->updatedAt = clock_.now();
        return *existing;
    });
}

QFuture<FailureOr<void>> UserRepositoryImpl::deleteUser(const QString& id) {
    return after<void>(writeDelay, [this, id]() -> FailureOr<void> {
        ManagedUser* existing = find(id);
        if (!existing) return userNotFound();
        existing->isDeleted = true;
        existing->updatedAt = clock_.now();
        return {};
    });
}

} // namespace morvik
