#include "app/core/services/enterprise/enterprise_audit_service.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/date_time_text.h"

#include <array>
#include <utility>

namespace morvik {

namespace {

constexpr std::array actionNames{
    std::pair{AuditAction::login, "login"},
    std::pair{AuditAction::logout, "logout"},
    std::pair{AuditAction::create, "create"},
    std::pair{AuditAction::edit, "edit"},
    std::pair{AuditAction::delete_, "delete"},
    std::pair{AuditAction::importData, "importData"},
    std::pair{AuditAction::exportData, "exportData"},
    std::pair{AuditAction::sync, "sync"},
    std::pair{AuditAction::configuration, "configuration"},
    std::pair{AuditAction::roleChange, "roleChange"},
    std::pair{AuditAction::permissionDenied, "permissionDenied"},
    std::pair{AuditAction::other, "other"},
};

// The text fields of an event; a value of another type makes the event unreadable.
bool readTexts(const Json& json, std::initializer_list<std::pair<const char*, QString*>> fields) {
    for (const auto& [key, target] : fields) {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string()) return false;
        *target = fromStd(it->get<std::string>());
    }
    return true;
}

} // namespace

QString auditActionName(AuditAction action) {
    for (const auto& [candidate, name] : actionNames)
        if (candidate == action) return QString::fromLatin1(name);
    return {};
}

AuditAction auditActionNamed(const QString& name) {
    for (const auto& [action, candidate] : actionNames)
        if (name == QLatin1String(candidate)) return action;
    return AuditAction::other;
}

std::optional<AuditEvent> auditEventFromJson(const Json& json, const QDateTime& now) {
    AuditEvent event;
    QString action;
    QString timestamp;
    if (!readTexts(json, {{"id", &event.id},
                          {"action", &action},
                          {"module", &event.module},
                          {"details", &event.details},
                          {"userId", &event.userId},
                          {"role", &event.role},
                          {"schoolId", &event.schoolId},
                          {"tenantId", &event.tenantId},
                          {"deviceId", &event.deviceId},
                          {"platform", &event.platform},
                          {"timestamp", &timestamp}}))
        return std::nullopt;
    event.action = auditActionNamed(action);
    event.timestamp = parseIsoDateTime(timestamp).value_or(now);
    if (const auto metadata = json.find("metadata"); metadata != json.end() && !metadata->is_null()) {
        if (!metadata->is_object()) return std::nullopt;
        event.metadata = *metadata;
    }
    return event;
}

EnterpriseAuditService::EnterpriseAuditService(PreferencesOpener openPreferences, const Clock& clock)
    : openPreferences_(std::move(openPreferences)), clock_(clock) {}

void EnterpriseAuditService::ensureLoaded() {
    if (!events_.empty()) return;
    const auto preferences = openPreferences_();
    if (!preferences) return;
    const auto stored = (*preferences)->getString(QString::fromLatin1(preferenceKey));
    if (!stored) return;
    const Json list = Json::parse(toStd(*stored), nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) return;
    std::vector<AuditEvent> loaded;
    const QDateTime now = clock_.now();
    for (const auto& element : list) {
        if (!element.is_object()) continue;
        auto event = auditEventFromJson(element, now);
        if (!event) return;
        loaded.push_back(std::move(*event));
    }
    events_ = std::move(loaded);
}

} // namespace morvik
