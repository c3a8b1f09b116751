/*
 * Turns the stored audit trail into events held in memory. Loading parses the preference text,
 * decodes it element by element into a separate list and takes that list over only once the loop
 * has finished. One table maps the actions to their names and back. Nothing here writes the trail.
 */
#include "app/core/enterprise/enterprise_audit_service.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"
#include "app/core/utils/field_reader.h"

#include <utility>

namespace morvik {

namespace {

// Stored trails hold these names, so changing one makes older events read as other.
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

} // namespace

QString auditActionName(AuditAction action) {
    return actionNames.name(action);
}

AuditAction auditActionNamed(const QString& name) {
    return actionNames.valueOr(name, AuditAction::other);
}

std::optional<AuditEvent> auditEventFromJson(const Json& json, const QDateTime& now) {
    // A field of another type makes the event unreadable.
    JsonFieldReader read(json, FieldReadMode::strict);
    AuditEvent event;
    event.id = read.text("id");
    // An unknown name such as "archive" keeps the event with the action other, but a number in
    // this field makes the whole event unreadable.
    event.action = auditActionNamed(read.text("action"));
    event.module = read.text("module");
    event.details = read.text("details");
    event.userId = read.text("userId");
    event.role = read.text("role");
    event.schoolId = read.text("schoolId");
    event.tenantId = read.text("tenantId");
    event.deviceId = read.text("deviceId");
    event.platform = read.text("platform");
    event.timestamp = read.time("timestamp", now);
    event.metadata = read.map("metadata");
    auto record = read.result(std::move(event));
    if (!record) return std::nullopt;
    return std::move(*record);
}

EnterpriseAuditService::EnterpriseAuditService(PreferencesOpener openPreferences, const Clock& clock)
    : openPreferences_(std::move(openPreferences)), clock_(clock) {}

void EnterpriseAuditService::ensureLoaded() {
    // Emptiness is the only sign of not being loaded, so an empty or unreadable trail is read
    // again on the next call.
    if (!events_.empty()) return;
    const auto preferences = openPreferences_();
    if (!preferences) return;
    const auto stored = (*preferences)->getString(QString::fromLatin1(preferenceKey));
    if (!stored) return;
    const Json list = Json::parse(toStd(*stored), nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) return;
    std::vector<AuditEvent> loaded;
    // Taken once, so events without a time share the same one.
    const QDateTime now = clock_.now();
    for (const auto& element : list) {
        // Elements that are not objects are skipped, but one unreadable object ends the load: [3,
        // {}] gives one event, [{}, {"module": 7}] gives none.
        if (!element.is_object()) continue;
        auto event = auditEventFromJson(element, now);
        if (!event) return;
        loaded.push_back(std::move(*event));
    }
    events_ = std::move(loaded);
}

} // namespace morvik
