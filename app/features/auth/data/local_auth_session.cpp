#include "app/features/auth/data/local_auth_session.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/session/user_role_permissions.h"

#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

// Reading a JSON object strictly: a value of the wrong type spoils the whole record.
class StrictReader {
public:
    explicit StrictReader(const Json& object) : object_(object) {}
    bool ok() const { return ok_; }

    QString text(const char* key) {
        const Json* value = find(key);
        if (!value) return {};
        if (!value->is_string()) return fail<QString>();
        return fromStd(value->get<std::string>());
    }
    std::optional<QString> optionalText(const char* key) {
        const Json* value = find(key);
        if (!value || value->is_null()) return std::nullopt;
        if (!value->is_string()) return fail<std::optional<QString>>();
        return fromStd(value->get<std::string>());
    }
    std::optional<bool> optionalFlag(const char* key) {
        const Json* value = find(key);
        if (!value || value->is_null()) return std::nullopt;
        if (!value->is_boolean()) return fail<std::optional<bool>>();
        return value->get<bool>();
    }
    bool flag(const char* key, bool absent) {
        const Json* value = find(key);
        if (!value) return absent;
        if (!value->is_boolean()) return fail<bool>(absent);
        return value->get<bool>();
    }
    QStringList textList(const char* key) {
        const Json* value = find(key);
        if (!value) return {};
        if (!value->is_array()) return fail<QStringList>();
        QStringList items;
        for (const Json& item : *value)
            items.append(item.is_string() ? fromStd(item.get<std::string>()) : jsonValueText(item));
        return items;
    }
    bool has(const char* key) const { return find(key) != nullptr; }

private:
    const Json* find(const char* key) const {
        const auto found = object_.find(key);
        return found == object_.end() ? nullptr : &*found;
    }
    template <class T> T fail(T value = {}) {
        ok_ = false;
        return value;
    }

    const Json& object_;
    bool ok_ = true;
};

Json optionalJson(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json(nullptr);
}

std::pair<QString, QString> splitDisplayName(const QString& displayName) {
    const QStringList words = displayName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
    if (words.isEmpty() || words.front().isEmpty()) return {};
    return {words.front(), words.mid(1).join(QLatin1Char(' '))};
}

} // namespace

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
    session.permissions = UserRolePermissions::defaultPermissions(user.role).names();
    session.lastLogin = now;
    session.tenantSuspended = tenantSuspended;
    return session;
}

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

Json LocalAuthSession::toJson() const {
    Json permissionNames = Json::array();
    for (const QString& name : permissions)
        permissionNames.push_back(toStd(name));
    Json json{{"uid", toStd(uid)},
              {"email", toStd(email)},
              {"displayName", toStd(displayName)},
              {"role", toStd(userRoleString(role))},
              {"schoolId", optionalJson(schoolId)},
              {"tenantId", optionalJson(tenantId)},
              {"schoolCode", optionalJson(schoolCode)},
              {"firstName", toStd(firstName)},
              {"lastName", toStd(lastName)},
              {"profileImageUrl", optionalJson(profileImageUrl)},
              {"permissions", permissionNames},
              {"lastLogin", toStd(isoDateTimeText(lastLogin.toLocalTime()))},
              {"tenantSuspended", tenantSuspended},
              {"rememberMe", rememberMe},
              {"authenticated", authenticated}};
    // An unknown flag stays absent, as in the records written before it was kept.
    if (mustChangePassword) json["mustChangePassword"] = *mustChangePassword;
    return json;
}

std::optional<LocalAuthSession> LocalAuthSession::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    StrictReader read(json);
    LocalAuthSession session;
    session.uid = read.text("uid");
    session.email = read.text("email");
    session.displayName = read.text("displayName");
    const bool hasRole = read.has("role");
    const QString roleText = read.text("role");
    session.schoolId = read.optionalText("schoolId");
    session.tenantId = read.optionalText("tenantId");
    session.schoolCode = read.optionalText("schoolCode");
    session.firstName = read.text("firstName");
    session.lastName = read.text("lastName");
    session.profileImageUrl = read.optionalText("profileImageUrl");
    session.permissions = read.textList("permissions");
    const QString lastLoginText = read.text("lastLogin");
    session.tenantSuspended = read.flag("tenantSuspended", false);
    session.rememberMe = read.flag("rememberMe", true);
    session.authenticated = read.flag("authenticated", true);
    session.mustChangePassword = read.optionalFlag("mustChangePassword");
    if (!read.ok() || session.uid.isEmpty() || !hasRole) return std::nullopt;

    const std::optional<UserRole> role = tryUserRoleFromString(roleText);
    if (!role) return std::nullopt;
    session.role = *role;
    // Without a readable date the record counts as written at the epoch, hence expired.
    const std::optional<QDateTime> lastLogin = parseIsoDateTime(lastLoginText);
    session.lastLogin = lastLogin ? *lastLogin : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return session;
}

bool LocalAuthSession::isExpired(const QDateTime& now) const {
    const qint64 age = lastLogin.msecsTo(now);
    return age < 0 || age > lifetimeSeconds * 1000;
}

bool LocalAuthSession::isValidForRestore(const QDateTime& now) const {
    return authenticated && rememberMe && !uid.isEmpty() && !isExpired(now) &&
           (!tenantSuspended || role == UserRole::superAdmin);
}

} // namespace morvik
