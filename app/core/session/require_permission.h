#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/app_user.h"

#include <initializer_list>
#include <optional>

namespace morvik {

// The check every service that changes data makes before it writes: nothing, or the ServerFailure
// "Permission denied: <permission name>" when nobody is signed in or the user's role lacks the permission.
FailureOr<void> requirePermission(const std::optional<AppUser>& user, AppPermission permission);

// The same for a write that any one of several permissions allows (at least one must be given); the
// refusal names the first of them.
FailureOr<void> requirePermission(const std::optional<AppUser>& user, std::initializer_list<AppPermission> permissions);

} // namespace morvik
