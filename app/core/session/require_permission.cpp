#include "app/core/session/require_permission.h"

#include <algorithm>

namespace morvik {

FailureOr<void> requirePermission(const std::optional<AppUser>& user, AppPermission permission) {
    return requirePermission(user, {permission});
}

FailureOr<void> requirePermission(const std::optional<AppUser>& user,
                                  std::initializer_list<AppPermission> permissions) {
    if (user && std::ranges::any_of(permissions, [&](AppPermission p) { return user->hasPermission(p); })) return {};
    const QString first = permissions.size() > 0 ? appPermissionName(*permissions.begin()) : QString();
    return ServerFailure(QStringLiteral("Permission denied: ") + first);
}

} // namespace morvik
