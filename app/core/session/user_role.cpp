/*
 * Turns roles into their texts, kinds and back again. Names and labels come from one table indexed
 * by role; the stored form is the name in lower case, and parsing compares a text with the stored
 * form of each role in turn, so writing and reading share one definition.
 */
#include "app/core/session/user_role.h"

#include <stdexcept>

namespace morvik {

namespace {
struct RoleTexts {
    const char* name;
    const char* label;
};

// Looked up by userRoleIndex, so the entries must stand in the order of the enumerators; a swapped
// pair would give two roles each other's texts.
constexpr std::array<RoleTexts, userRoleCount> roleTexts = {{
    {"superAdmin", "Super Admin"},
    {"schoolAdmin", "School Admin"},
    {"campusAdmin", "Campus Admin"},
    {"principal", "Principal"},
    {"vicePrincipal", "Vice Principal"},
    {"teacher", "Teacher"},
    {"classTeacher", "Class Teacher"},
    {"accountant", "Accountant"},
    {"librarian", "Librarian"},
    {"receptionist", "Receptionist"},
    {"transportManager", "Transport Manager"},
    {"inventoryManager", "Inventory Manager"},
    {"hrManager", "HR Manager"},
    {"parent", "Parent"},
    {"student", "Student"},
}};
// Student must stay the last role: allUserRoles casts each index below userRoleCount to a role,
// and this stops the build if count and enumerators drift apart.
static_assert(userRoleIndex(UserRole::student) + 1 == userRoleCount);
} // namespace

const std::array<UserRole, userRoleCount>& allUserRoles() {
    static const auto roles = [] {
        std::array<UserRole, userRoleCount> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<UserRole>(i);
        return all;
    }();
    return roles;
}

UserRoleKind userRoleKind(UserRole role) {
    switch (role) {
    case UserRole::superAdmin:
    case UserRole::schoolAdmin:
    case UserRole::campusAdmin:
    case UserRole::principal:
    case UserRole::vicePrincipal:
        return UserRoleKind::administration;
    case UserRole::teacher:
    case UserRole::classTeacher:
        return UserRoleKind::teacher;
    case UserRole::accountant:
    case UserRole::librarian:
    case UserRole::receptionist:
    case UserRole::transportManager:
    case UserRole::inventoryManager:
    case UserRole::hrManager:
        return UserRoleKind::staff;
    case UserRole::parent:
        return UserRoleKind::parent;
    case UserRole::student:
        return UserRoleKind::student;
    }
    // Reached only by a value that matches no case above.
    return UserRoleKind::staff;
}

QString userRoleName(UserRole role) {
    return QString::fromLatin1(roleTexts[userRoleIndex(role)].name);
}

// UserRole::classTeacher gives "classteacher"; access rules use this form too, so changing it
// changes their role keys.
QString userRoleString(UserRole role) {
    return userRoleName(role).toLower();
}

QString userRoleLabel(UserRole role) {
    return QString::fromLatin1(roleTexts[userRoleIndex(role)].label);
}

QString userRoleText(UserRole role) {
    return QStringLiteral("UserRole.") + userRoleName(role);
}

// The comparison is exact: "classteacher" is found, while "classTeacher" or a text with blanks
// around it gives none.
std::optional<UserRole> tryUserRoleFromString(const QString& text) {
    for (auto role : allUserRoles())
        if (text == userRoleString(role)) return role;
    return std::nullopt;
}

UserRole userRoleFromString(const QString& text) {
    if (auto role = tryUserRoleFromString(text)) return *role;
    throw std::invalid_argument(QString(QStringLiteral("Unknown role: ") + text).toStdString());
}

} // namespace morvik
