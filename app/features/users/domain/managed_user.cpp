/*
 * Maps each user role to the text shown for it, as in the role list of the user form.
 */
#include "app/features/users/domain/managed_user.h"

namespace morvik {

QString managedUserRoleLabel(ManagedUserRole role) {
    switch (role) {
    case ManagedUserRole::superAdmin:
        return QStringLiteral("Super Admin");
    case ManagedUserRole::schoolAdmin:
        return QStringLiteral("School Admin");
    case ManagedUserRole::teacher:
        return QStringLiteral("Teacher");
    case ManagedUserRole::parent:
        return QStringLiteral("Parent");
    case ManagedUserRole::student:
        return QStringLiteral("Student");
    case ManagedUserRole::staff:
        return QStringLiteral("Staff");
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about an unhandled role.
    return {};
}

} // namespace morvik
