#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

enum class DesktopNotificationSeverity { info, success, warning, error };

QString desktopNotificationSeverityName(DesktopNotificationSeverity severity);
std::optional<DesktopNotificationSeverity> desktopNotificationSeverityNamed(const QString& name);

// The fixed notification categories, in order.
enum class DesktopNotificationCategory {
    success,
    error,
    warning,
    sync,
    attendance,
    fees,
    messages,
    homework,
    exam,
    transport,
    payroll,
};

QString desktopNotificationCategoryName(DesktopNotificationCategory category);

// The category word in lower case, with "reminder" read as "attendance" and "backup", "import",
// "export" and "general" as "success"; other words stay as they are.
QString normalizedNotificationCategory(const QString& category);

// One notification the center delivered.
struct DesktopCenterNotification {
    QString id;
    QString title;
    QString body;
    QString category;
    DesktopNotificationSeverity severity = DesktopNotificationSeverity::info;
    QDateTime at;
    Json data = Json::object();
    bool pinned = false;
    bool archived = false;
    bool dismissed = false;
    bool read = false;

    bool operator==(const DesktopCenterNotification&) const = default;
};

Json desktopCenterNotificationToJson(const DesktopCenterNotification& notification);

// Missing texts read as empty (the category as "success"), an unknown severity as info, a missing
// or unreadable time as `readAt`; a field of the wrong type is an error.
FailureOr<DesktopCenterNotification> desktopCenterNotificationFromJson(const Json& map, const QDateTime& readAt);

} // namespace morvik
