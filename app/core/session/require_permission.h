#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/app_user.h"

#include <optional>

namespace morvik {

// The check every service that changes data makes before it writes: nothing, or the ServerFailure
// "Permission denied: <permission name>" when nobody is signed in or the user's role lacks the permission.
FailureOr<void> requirePermission(const std::optional<AppUser>& user, AppPermission permission);

} // namespace morvik
