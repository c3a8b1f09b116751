#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace morvik {

// The roles of the demonstration user records, in the order the filters and the generated users use.
enum class ManagedUserRole { superAdmin, schoolAdmin, teacher, parent, student, staff };

inline constexpr std::array<ManagedUserRole, 6> allManagedUserRoles{
    ManagedUserRole::superAdmin, ManagedUserRole::schoolAdmin, ManagedUserRole::teacher,
    ManagedUserRole::parent,     ManagedUserRole::student,     ManagedUserRole::staff,
};

QString managedUserRoleLabel(ManagedUserRole role);

// One account record of user management. These records are not sign-in accounts.
struct ManagedUser {
    QString id{};
    QString email{};
    QString firstName{};
    QString lastName{};
    ManagedUserRole role = ManagedUserRole::student;
    bool isActive = true;
    bool isDeleted = false;
    std::optional<QString> schoolId{};
    std::optional<QString> profileImageUrl{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};

    QString fullName() const { return firstName + QLatin1Char(' ') + lastName; }

    bool operator==(const ManagedUser&) const = default;
};

// What the list asks for: absent filters do not filter.
struct UserQueryParams {
    std::optional<QString> searchQuery{};
    std::optional<ManagedUserRole> role{};
    std::optional<bool> isActive{};
    int offset = 0;
    int limit = 20;

    bool operator==(const UserQueryParams&) const = default;
};

} // namespace morvik
