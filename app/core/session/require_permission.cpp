#include "app/core/session/require_permission.h"

namespace morvik {

FailureOr<void> requirePermission(const std::optional<AppUser>& user, AppPermission permission) {
    if (user && user->hasPermission(permission)) return {};
    return ServerFailure(QStringLiteral("Permission denied: ") + appPermissionName(permission));
}

} // namespace morvik
