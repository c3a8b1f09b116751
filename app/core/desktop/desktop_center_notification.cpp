#include "app/core/desktop/desktop_center_notification.h"

#include "app/core/desktop/stored_record.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
const EnumNames<DesktopNotificationSeverity> severityNames{
    {DesktopNotificationSeverity::info, "info"},
    {DesktopNotificationSeverity::success, "success"},
    {DesktopNotificationSeverity::warning, "warning"},
    {DesktopNotificationSeverity::error, "error"},
};

const EnumNames<DesktopNotificationCategory> categoryNames{
    {DesktopNotificationCategory::success, "success"},
    {DesktopNotificationCategory::error, "error"},
    {DesktopNotificationCategory::warning, "warning"},
    {DesktopNotificationCategory::sync, "sync"},
    {DesktopNotificationCategory::attendance, "attendance"},
    {DesktopNotificationCategory::fees, "fees"},
    {DesktopNotificationCategory::messages, "messages"},
    {DesktopNotificationCategory::homework, "homework"},
    {DesktopNotificationCategory::exam, "exam"},
    {DesktopNotificationCategory::transport, "transport"},
    {DesktopNotificationCategory::payroll, "payroll"},
};
} // namespace

QString desktopNotificationSeverityName(DesktopNotificationSeverity severity) {
    return severityNames.name(severity);
}

std::optional<DesktopNotificationSeverity> desktopNotificationSeverityNamed(const QString& name) {
    return severityNames.find(name);
}

QString desktopNotificationCategoryName(DesktopNotificationCategory category) {
    return categoryNames.name(category);
}

QString normalizedNotificationCategory(const QString& category) {
    const QString word = category.toLower();
    if (categoryNames.find(word)) return word;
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
