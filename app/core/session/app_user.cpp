#include "app/core/session/app_user.h"

#include "app/core/session/user_role_permissions.h"

#include <QtCore/QHashFunctions>

namespace morvik {

namespace {
// The first character of a text, keeping a surrogate pair whole so that no half character reaches the UI.
QString firstCharacter(const QString& text) {
    if (text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) return text.left(2);
    return text.left(1);
}

QString optionalText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("null");
}

std::size_t hashOptional(const std::optional<QString>& value, std::size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}
} // namespace

QString AppUser::fullName() const {
    if (!firstName.isEmpty() || !lastName.isEmpty()) return QString(firstName + QLatin1Char(' ') + lastName).trimmed();
    const auto at = email.indexOf(QLatin1Char('@'));
    return at < 0 ? email : email.left(at);
}

QString AppUser::initials() const {
    const QString fromNames = QString(firstCharacter(firstName) + firstCharacter(lastName)).toUpper();
    if (!fromNames.isEmpty()) return fromNames;
    if (!email.isEmpty()) return firstCharacter(email).toUpper();
    return QStringLiteral("U");
}

AppPermissionSet AppUser::permissions() const {
    return UserRolePermissions::defaultPermissions(role);
}

bool AppUser::hasPermission(AppPermission permission) const {
    return role == UserRole::superAdmin || UserRolePermissions::holds(role, permission);
}

bool AppUser::hasAdminAccess() const {
    return userRoleKind(role) == UserRoleKind::administration;
}

QString AppUser::toString() const {
    return QStringLiteral("AppUser(uid: %1, email: %2, firstName: %3, lastName: %4, role: %5, schoolId: %6, "
                          "profileImageUrl: %7)")
        .arg(uid, email, firstName, lastName, userRoleText(role), optionalText(schoolId),
             optionalText(profileImageUrl));
}

std::size_t qHash(const AppUser& user, std::size_t seed) {
    seed = qHashMulti(seed, QStringLiteral("AppUser"), user.uid, user.email, user.firstName, user.lastName,
                      static_cast<int>(user.role));
    seed = hashOptional(user.schoolId, seed);
    return hashOptional(user.profileImageUrl, seed);
}

} // namespace morvik
