#pragma once

#include "app/core/session/app_permission_set.h"
#include "app/core/session/user_role.h"

#include <QtCore/QStringList>

namespace morvik {

// The fixed role-to-permission matrix. Permissions are never granted per user: a user holds exactly the
// set of their role.
namespace UserRolePermissions {

// A new copy of the role's set, in the matrix order.
AppPermissionSet defaultPermissions(UserRole role);

// Whether the role's set holds the permission, without copying the set.
bool holds(UserRole role, AppPermission permission);

// Whether the role's set holds one of the permissions named (by `appPermissionName`, as the access rules'
// rows list them); none for an empty list.
bool holdsAnyNamed(UserRole role, const QStringList& names);

} // namespace UserRolePermissions

} // namespace morvik
