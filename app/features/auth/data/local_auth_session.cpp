/*
 * Converts a signed-in user to a session record, the record to and from JSON, and back to a user,
 * and decides whether a stored record may still be restored. Reading is strict about types, uid
 * and role, so a damaged record yields no session, while flags missing from it take defaults.
 * Reading doesn't judge age or suspension: a caller has to ask isValidForRestore() before relying
 * on a session that was read.
 */
#include "app/features/auth/data/local_auth_session.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/core/session/user_role_permissions.h"

#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

// The first word becomes the first name and the rest the last name, so " One Two  Three " gives
// "One" and "Two Three". A single word leaves the last name empty.
std::pair<QString, QString> splitDisplayName(const QString& displayName) {
    const QStringList words = displayName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
    // Splitting an empty text still yields one empty word, so the list's own emptiness isn't
    // enough to detect a blank name.
    if (words.isEmpty() || words.front().isEmpty()) return {};
    return {words.front(), words.mid(1).join(QLatin1Char(' '))};
}

} // namespace

// rememberMe, authenticated and mustChangePassword aren't set here and keep the type's initial
// values; a caller that knows better sets them afterwards.
LocalAuthSession LocalAuthSession::fromAppUser(const AppUser& user, std::optional<QString> schoolCode,
                                               std::optional<QString> tenantId, bool tenantSuspended,
                                               const QDateTime& now) {
    LocalAuthSession session;
    session.uid = user.uid;
    session.email = user.email;
    session.displayName = user.fullName();
    session.role = user.role;
    session.schoolId = user.schoolId;
    session.tenantId = std::move(tenantId);
    session.schoolCode = std::move(schoolCode);
    session.firstName = user.firstName;
    session.lastName = user.lastName;
    session.profileImageUrl = user.profileImageUrl;
    // Derived from the role alone, so the stored names are the role's defaults at the time of this
    // sign-in.
    session.permissions = UserRolePermissions::defaultPermissions(user.role).names();
    session.lastLogin = now;
    session.tenantSuspended = tenantSuspended;
    return session;
}

// Each name falls back on its own: with firstName "One", no lastName and displayName "One Two
// Three", the last name becomes "Two Three". The tenant, the permissions and the flags have no
// place in AppUser and are left out.
AppUser LocalAuthSession::toAppUser() const {
    const auto [firstWord, otherWords] = splitDisplayName(displayName);
    return AppUser{.uid = uid,
                   .email = email,
                   .firstName = firstName.isEmpty() ? firstWord : firstName,
                   .lastName = lastName.isEmpty() ? otherWords : lastName,
                   .role = role,
                   .schoolId = schoolId,
                   .profileImageUrl = profileImageUrl};
}

Json localAuthSessionToJson(const LocalAuthSession& session) {
    Json permissionNames = Json::array();
    for (const QString& name : session.permissions)
        permissionNames.push_back(toStd(name));
    // The key names must match those in localAuthSessionFromJson(), or a saved field is lost on
    // the next read. The login time is written in local time.
    Json json{{"uid", toStd(session.uid)},
              {"email", toStd(session.email)},
              {"displayName", toStd(session.displayName)},
              {"role", toStd(userRoleString(session.role))},
              {"schoolId", textOrNull(session.schoolId)},
              {"tenantId", textOrNull(session.tenantId)},
              {"schoolCode", textOrNull(session.schoolCode)},
              {"firstName", toStd(session.firstName)},
              {"lastName", toStd(session.lastName)},
              {"profileImageUrl", textOrNull(session.profileImageUrl)},
              {"permissions", permissionNames},
              {"lastLogin", toStd(isoDateTimeText(session.lastLogin.toLocalTime()))},
              {"tenantSuspended", session.tenantSuspended},
              {"rememberMe", session.rememberMe},
              {"authenticated", session.authenticated}};
    // An unknown flag stays absent, as in the records written before it was kept.
    if (session.mustChangePassword) json["mustChangePassword"] = *session.mustChangePassword;
    return json;
}

std::optional<LocalAuthSession> localAuthSessionFromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    JsonFieldReader read(json, FieldReadMode::strict);
    LocalAuthSession session;
    session.uid = read.text("uid");
    session.email = read.text("email");
    session.displayName = read.text("displayName");
    // Noted apart from the text because a role has no default: a record without the key is refused
    // below.
    const bool hasRole = read.has("role");
    const QString roleText = read.text("role");
    session.schoolId = read.optionalText("schoolId");
    session.tenantId = read.optionalText("tenantId");
    session.schoolCode = read.optionalText("schoolCode");
    session.firstName = read.text("firstName");
    session.lastName = read.text("lastName");
    session.profileImageUrl = read.optionalText("profileImageUrl");
    session.permissions = read.textList("permissions");
    const std::optional<QDateTime> lastLogin = read.optionalTime("lastLogin");
    session.tenantSuspended = read.flag("tenantSuspended", false);
    // A record without this key counts as remembered, and one without the next as authenticated; a
    // missing tenantSuspended counts as not suspended.
    session.rememberMe = read.flag("rememberMe", true);
    session.authenticated = read.flag("authenticated", true);
    session.mustChangePassword = read.optionalFlag("mustChangePassword");
    // One check after the last read covers every field above, so a wrong type in even an optional
    // one discards the record.
    if (read.wrongField() || session.uid.isEmpty() || !hasRole) return std::nullopt;

    const std::optional<UserRole> role = tryUserRoleFromString(roleText);
    if (!role) return std::nullopt;
    session.role = *role;
    // Without a readable date the record counts as written at the epoch, hence expired.
    session.lastLogin = lastLogin ? *lastLogin : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return session;
}

bool LocalAuthSession::isExpired(const QDateTime& now) const {
    const qint64 age = lastLogin.msecsTo(now);
    // A login later than now, as after the clock was set back, gives a negative age and counts as
    // expired. The age is in milliseconds, hence the factor: exactly the lifetime still passes,
    // one millisecond more doesn't.
    return age < 0 || age > lifetimeSeconds * 1000;
}

bool LocalAuthSession::isValidForRestore(const QDateTime& now) const {
    // The conditions must hold together. Suspension of the tenant blocks every role but
    // superAdmin, who still needs an unexpired, remembered session.
    return authenticated && rememberMe && !uid.isEmpty() && !isExpired(now) &&
           (!tenantSuspended || role == UserRole::superAdmin);
}

} // namespace morvik
