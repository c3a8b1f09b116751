/*
 * Restores audit events from a JSON array kept in the preferences. ensureLoaded parses the text
 * and has auditEventFromJson read each object, which in turn uses readTexts for the text fields
 * and the name table for the action. Reading is all or nothing for malformed events, so events_
 * receives either the complete result or no change.
 */
#include "app/core/services/enterprise/enterprise_audit_service.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

#include <utility>

namespace morvik {

namespace {

// These names are matched against stored text, so changing one makes older events with that action
// read as "other".
const EnumNames<AuditAction> actionNames{
    {AuditAction::login, "login"},
    {AuditAction::logout, "logout"},
    {AuditAction::create, "create"},
    {AuditAction::edit, "edit"},
    {AuditAction::delete_, "delete"},
    {AuditAction::importData, "importData"},
    {AuditAction::exportData, "exportData"},
    {AuditAction::sync, "sync"},
    {AuditAction::configuration, "configuration"},
    {AuditAction::roleChange, "roleChange"},
    {AuditAction::permissionDenied, "permissionDenied"},
    {AuditAction::other, "other"},
};

// The text fields of an event; a value of another type makes the event unreadable.
bool readTexts(const Json& json, std::initializer_list<std::pair<const char*, QString*>> fields) {
    for (const auto& [key, target] : fields) {
        const auto it = json.find(key);
        // A missing or null field is no error; the target keeps the value it had.
        if (it == json.end() || it->is_null()) continue;
        // Fields listed earlier may already be written at this point, so the caller has to drop
        // the event.
        if (!it->is_string()) return false;
        *target = fromStd(it->get<std::string>());
    }
    return true;
}

} // namespace

QString auditActionName(AuditAction action) {
    return actionNames.name(action);
}

AuditAction auditActionNamed(const QString& name) {
    return actionNames.valueOr(name, AuditAction::other);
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
    // A missing action leaves the text empty, which matches no name and becomes
    // AuditAction::other.
    event.action = auditActionNamed(action);
    // A timestamp that cannot be parsed does not reject the event; the caller's time stands in for
    // it.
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
    // Emptiness doubles as the "not loaded" mark, so while nothing has been loaded each call reads
    // the preferences again.
    if (!events_.empty()) return;
    const auto preferences = openPreferences_();
    if (!preferences) return;
    const auto stored = (*preferences)->getString(QString::fromLatin1(preferenceKey));
    if (!stored) return;
    const Json list = Json::parse(toStd(*stored), nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) return;
    std::vector<AuditEvent> loaded;
    // Taken once, so events without a readable timestamp all get the same time.
    const QDateTime now = clock_.now();
    for (const auto& element : list) {
        if (!element.is_object()) continue;
        auto event = auditEventFromJson(element, now);
        // Elements that are not objects are skipped, but one malformed event discards the list: an
        // array of {"id": "a"}, 7 and {"id": "b"} loads two events, while {"id": "a"} followed by
        // {"id": 5} loads none.
        if (!event) return;
        loaded.push_back(std::move(*event));
    }
    events_ = std::move(loaded);
}

} // namespace morvik
