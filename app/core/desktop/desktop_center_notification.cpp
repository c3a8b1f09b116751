/*
 * Converts notification center entries to and from JSON and holds the words that stand for
 * severities and categories. A severity is an enum in memory, while a category stays text, so an
 * unknown category word can be kept but an unknown severity is read as info. Neither conversion
 * normalizes the category; a caller that wants one of the known words has to ask for that
 * separately.
 */
#include "app/core/desktop/desktop_center_notification.h"

#include "app/core/utils/field_reader.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
// These words are what the JSON stores, so changing one makes entries saved with the old word read
// back as info.
const EnumNames<DesktopNotificationSeverity> severityNames{
    {DesktopNotificationSeverity::info, "info"},
    {DesktopNotificationSeverity::success, "success"},
    {DesktopNotificationSeverity::warning, "warning"},
    {DesktopNotificationSeverity::error, "error"},
};

// The table also decides which words normalization accepts unchanged.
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

// Lower-cases first, so "Fees" gives "fees" and "Reminder" gives "attendance". A word that is
// neither known nor an alias is not rejected: "Library" comes back as "library", so callers cannot
// assume the result names an enum value.
QString normalizedNotificationCategory(const QString& category) {
    const QString word = category.toLower();
    if (categoryNames.find(word)) return word;
    if (word == u"reminder") return desktopNotificationCategoryName(DesktopNotificationCategory::attendance);
    if (word == u"backup" || word == u"import" || word == u"export" || word == u"general")
        return desktopNotificationCategoryName(DesktopNotificationCategory::success);
    return word;
}

// The category is written exactly as held, while the severity and the time are turned into text
// that the reading side parses again.
Json desktopCenterNotificationToJson(const DesktopCenterNotification& notification) {
    return Json{{"id", toStd(notification.id)},
                {"title", toStd(notification.title)},
                {"body", toStd(notification.body)},
                {"category", toStd(notification.category)},
                {"severity", toStd(desktopNotificationSeverityName(notification.severity))},
                {"at", toStd(isoDateTimeText(notification.at))},
                {"data", notification.data},
                {"pinned", notification.pinned},
                {"archived", notification.archived},
                {"dismissed", notification.dismissed},
                {"read", notification.read}};
}

// `readAt` becomes the entry's time when the stored one is missing or unreadable.
FailureOr<DesktopCenterNotification> desktopCenterNotificationFromJson(const Json& map, const QDateTime& readAt) {
    // Two readers share one map so that only the strict one decides whether reading fails; the
    // lenient one is never asked for its result.
    JsonFieldReader reader(map, FieldReadMode::strict);
    // The severity and the time fall back to their defaults whatever they hold.
    JsonFieldReader lenient(map);
    // A stored severity of "urgent" matches no name, so the lookup is empty and the entry becomes
    // info.
    DesktopCenterNotification notification{
        .id = reader.text("id"),
        .title = reader.text("title"),
        .body = reader.text("body"),
        .category = reader.text("category", desktopNotificationCategoryName(DesktopNotificationCategory::success)),
        .severity =
            desktopNotificationSeverityNamed(lenient.text("severity")).value_or(DesktopNotificationSeverity::info),
        .at = lenient.time("at", readAt),
        .data = reader.map("data"),
        .pinned = reader.flag("pinned"),
        .archived = reader.flag("archived"),
        .dismissed = reader.flag("dismissed"),
        .read = reader.flag("read"),
    };
    // Problems the strict reader met surface only here, after every field has been read, and then
    // a failure is returned in place of the notification.
    return reader.result(std::move(notification));
}

} // namespace morvik
