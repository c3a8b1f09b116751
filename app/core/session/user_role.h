#pragma once

#include <QtCore/QString>

#include <array>
#include <cstddef>
#include <optional>

namespace morvik {

// The single role of a user. The declaration order is fixed: the permission matrix, the stored texts and
// the labels are keyed on it.
enum class UserRole {
    superAdmin,
    schoolAdmin,
    campusAdmin,
    principal,
    vicePrincipal,
    teacher,
    classTeacher,
    accountant,
    librarian,
    receptionist,
    transportManager,
    inventoryManager,
    hrManager,
    parent,
    student,
};

inline constexpr std::size_t userRoleCount = 15;

// Every role in declaration order.
const std::array<UserRole, userRoleCount>& allUserRoles();

constexpr std::size_t userRoleIndex(UserRole role) {
    return static_cast<std::size_t>(role);
}

// Who the people of a role are: the platform's or school's administration, teachers, the school's other
// staff (each at a desk of their own), parents and students.
enum class UserRoleKind { administration, teacher, staff, parent, student };
UserRoleKind userRoleKind(UserRole role);

// The declared name ("hrManager"); audit records write this.
QString userRoleName(UserRole role);
// The stored text, the name in lower case ("hrmanager"): the "role" field of user documents, the
// remembered session and the push topics.
QString userRoleString(UserRole role);
// The display label ("HR Manager").
QString userRoleLabel(UserRole role);
// The text form for logs: "UserRole.hrManager".
QString userRoleText(UserRole role);

// Reads a role from its stored text exactly as userRoleString writes it ("hrmanager"); any other text
// ("HR_Manager", " hrmanager", "\thrmanager") names no role, as the server reads it.
std::optional<UserRole> tryUserRoleFromString(const QString& text);
// As above; a text that names no role raises std::invalid_argument "Unknown role: <text as passed>".
UserRole userRoleFromString(const QString& text);

} // namespace morvik
