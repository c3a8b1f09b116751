#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/users/domain/managed_user.h"

#include <QtCore/QFuture>

#include <vector>

namespace morvik {

// The user records of user management. Every operation answers later on the event loop.
class UserRepository {
public:
    virtual ~UserRepository() = default;

    virtual QFuture<FailureOr<std::vector<ManagedUser>>> getUsers(const UserQueryParams& params) = 0;
    // Deleted records are found too.
    virtual QFuture<FailureOr<ManagedUser>> getUserById(const QString& id) = 0;
    // The stored copy, with a new id and creation time.
    virtual QFuture<FailureOr<ManagedUser>> createUser(const ManagedUser& user) = 0;
    virtual QFuture<FailureOr<ManagedUser>> updateUser(const ManagedUser& user) = 0;
    // Marks the record deleted; it stays stored but is no longer listed.
    virtual QFuture<FailureOr<void>> deleteUser(const QString& id) = 0;
};

} // namespace morvik
