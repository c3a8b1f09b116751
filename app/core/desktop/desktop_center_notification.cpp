#include "app/core/desktop/desktop_center_notification.h"

#include "app/core/desktop/stored_record.h"
#include "app/core/utils/date_time_text.h"

#include <array>

namespace morvik {

namespace {
constexpr std::array severities{DesktopNotificationSeverity::info, DesktopNotificationSeverity::success,
                                DesktopNotificationSeverity::warning, DesktopNotificationSeverity::error};

constexpr std::array categories{DesktopNotificationCategory::success,    DesktopNotificationCategory::error,
                                DesktopNotificationCategory::warning,    DesktopNotificationCategory::sync,
                                DesktopNotificationCategory::attendance, DesktopNotificationCategory::fees,
                                DesktopNotificationCategory::messages,   DesktopNotificationCategory::homework,
                                DesktopNotificationCategory::exam,       DesktopNotificationCategory::transport,
                                DesktopNotificationCategory::payroll};
} // namespace

QString desktopNotificationSeverityName(DesktopNotificationSeverity severity) {
    switch (severity) {
    case DesktopNotificationSeverity::info:
        return QStringLiteral("info");
    case DesktopNotificationSeverity::success:
        return QStringLiteral("success");
    case DesktopNotificationSeverity::warning:
        return QStringLiteral("warning");
    case DesktopNotificationSeverity::error:
        return QStringLiteral("error");
    }
    return {};
}

std::optional<DesktopNotificationSeverity> desktopNotificationSeverityNamed(const QString& name) {
    for (const auto severity : severities)
        if (desktopNotificationSeverityName(severity) == name) return severity;
    return std::nullopt;
}

QString desktopNotificationCategoryName(DesktopNotificationCategory category) {
    switch (category) {
    case DesktopNotificationCategory::success:
        return QStringLiteral("success");
    case DesktopNotificationCategory::error:
        return QStringLiteral("error");
    case DesktopNotificationCategory::warning:
        return QStringLiteral("warning");
    case DesktopNotificationCategory::sync:
        return QStringLiteral("sync");
    case DesktopNotificationCategory::attendance:
        return QStringLiteral("attendance");
    case DesktopNotificationCategory::fees:
        return QStringLiteral("fees");
    case DesktopNotificationCategory::messages:
        return QStringLiteral("messages");
    case DesktopNotificationCategory::homework:
        return QStringLiteral("homework");
    case DesktopNotificationCategory::exam:
        return QStringLiteral("exam");
    case DesktopNotificationCategory::transport:
        return QStringLiteral("transport");
    case DesktopNotificationCategory::payroll:
        return QStringLiteral("payroll");
    }
    return {};
}

QString normalizedNotificationCategory(const QString& category) {
    const QString word = category.toLower();
    for (const auto fixed : categories)
        if (desktopNotificationCategoryName(fixed) == word) return word;
    if (word == u"reminder") return desktopNotificationCategoryName(DesktopNotificationCategory::attendance);
    if (word == u"backup" || word == u"import" || word == u"export" || word == u"general")
        return desktopNotificationCategoryName(DesktopNotificationCategory::success);
    return word;
}

Json DesktopCenterNotification::toMap() const {
    return Json{{"id", toStd(id)},
                {"title", toStd(title)},
                {"body", toStd(body)},
                {"category", toStd(category)},
                {"severity", toStd(desktopNotificationSeverityName(severity))},
                {"at", toStd(isoDateTimeText(at))},
                {"data", data},
                {"pinned", pinned},
                {"archived", archived},
                {"dismissed", dismissed},
                {"read", read}};
}

FailureOr<DesktopCenterNotification> DesktopCenterNotification::fromMap(const Json& map, const QDateTime& readAt) {
    StoredRecordReader reader(map);
    DesktopCenterNotification notification{
        .id = reader.text("id"),
        .title = reader.text("title"),
        .body = reader.text("body"),
        .category = reader.text("category", desktopNotificationCategoryName(DesktopNotificationCategory::success)),
        .severity =
            desktopNotificationSeverityNamed(reader.name("severity")).value_or(DesktopNotificationSeverity::info),
        .at = reader.time("at", readAt),
        .data = reader.object("data"),
        .pinned = reader.flag("pinned"),
        .archived = reader.flag("archived"),
        .dismissed = reader.flag("dismissed"),
        .read = reader.flag("read"),
    };
    if (reader.error()) return *reader.error();
    return notification;
}

} // namespace morvik
