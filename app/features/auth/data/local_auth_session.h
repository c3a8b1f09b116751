#pragma once

#include "app/core/utils/json.h"
#include "app/core/session/app_user.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// The remembered sign-in that lets a user start the program signed in, also offline, for 30 days
// after it was last written.
struct LocalAuthSession {
    static constexpr qint64 lifetimeSeconds = 30LL * 24 * 60 * 60;

    QString uid;
    QString email;
    QString displayName;
    UserRole role = UserRole::student;
    std::optional<QString> schoolId;
    std::optional<QString> tenantId;
    std::optional<QString> schoolCode;
    QString firstName;
    QString lastName;
    std::optional<QString> profileImageUrl;
    QStringList permissions; // informational; a restored user's permissions come from the role
    QDateTime lastLogin;
    bool tenantSuspended = false;
    bool rememberMe = true;
    bool authenticated = true;
    // The user must choose a new password before working; kept here so that it holds offline too. None
    // when it is not known (a record written before the flag was kept): readers then ask for the change.
    std::optional<bool> mustChangePassword;

    static LocalAuthSession fromAppUser(const AppUser& user, std::optional<QString> schoolCode,
                                        std::optional<QString> tenantId, bool tenantSuspended, const QDateTime& now);
    AppUser toAppUser() const;

    // Older than 30 days, or dated after `now`.
    bool isExpired(const QDateTime& now) const;
    bool isValidForRestore(const QDateTime& now) const;

    bool operator==(const LocalAuthSession&) const = default;
};

Json localAuthSessionToJson(const LocalAuthSession& session);
// None for an object without uid or role, with a role that names none, or with a value of another type
// than the record's.
std::optional<LocalAuthSession> localAuthSessionFromJson(const Json& json);

} // namespace morvik
