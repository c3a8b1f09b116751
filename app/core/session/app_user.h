#pragma once

#include "app/core/session/app_permission_set.h"
#include "app/core/session/user_role.h"

#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace morvik {

// The signed-in user as every part of the application sees it. The permissions come from the role alone.
// Every member has a default so that designated initialisers may name only what they need.
struct AppUser {
    QString uid{};   // the sign-in account's id, also the id of the user's profile document
    QString email{}; // may be empty
    QString firstName{};
    QString lastName{};
    UserRole role = UserRole::student;
    std::optional<QString> schoolId{}; // absent for the platform operator
    std::optional<QString> profileImageUrl{};

    // "First Last" trimmed; without names, the e-mail's part before its first "@".
    QString fullName() const;
    // Up to two upper-case letters from the names; else the e-mail's first letter; else "U".
    QString initials() const;
    // A new copy of the role's set.
    AppPermissionSet permissions() const;
    // The super administrator passes every check.
    bool hasPermission(AppPermission permission) const;
    // True for the super, school and campus administrators, the principal and the vice-principal.
    bool hasAdminAccess() const;

    // "AppUser(uid: ..., role: UserRole.teacher, schoolId: null, ...)" for logs.
    QString toString() const;

    bool operator==(const AppUser&) const = default;
};

std::size_t qHash(const AppUser& user, std::size_t seed = 0);

} // namespace morvik
