#pragma once

#include "app/core/enterprise/preferences_opener.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

enum class AuditAction {
    login,
    logout,
    create,
    edit,
    delete_, // "delete"
    importData,
    exportData,
    sync,
    configuration,
    roleChange,
    permissionDenied,
    other,
};

QString auditActionName(AuditAction action);
// The action of a stored name; `other` for a name that matches none.
AuditAction auditActionNamed(const QString& name);

// One event of the local audit trail.
struct AuditEvent {
    QString id;
    AuditAction action = AuditAction::other;
    QString module;
    QString details;
    QString userId;
    QString role;
    QString schoolId;
    QString tenantId;
    QString deviceId;
    QString platform;
    QDateTime timestamp;
    Json metadata = Json::object();

    bool operator==(const AuditEvent&) const = default;
};

// Missing texts are empty and a missing or unreadable time is `now`; nothing when a field holds a
// value of another type.
std::optional<AuditEvent> auditEventFromJson(const Json& json, const QDateTime& now);

// The audit events left in the preference "enterprise.audit_trail.v1" (written outside this program).
class EnterpriseAuditService {
public:
    static constexpr const char* preferenceKey = "enterprise.audit_trail.v1";

    explicit EnterpriseAuditService(PreferencesOpener openPreferences = openApplicationPreferences,
                                    const Clock& clock = Clock::system());

    // Reads the objects of the stored list while no events are held. A trail that cannot be read is
    // passed over whole: the service then holds what it held before.
    void ensureLoaded();

    const std::vector<AuditEvent>& events() const { return events_; }

private:
    PreferencesOpener openPreferences_;
    const Clock& clock_;
    std::vector<AuditEvent> events_;
};

} // namespace morvik
