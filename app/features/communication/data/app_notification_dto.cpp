/*
 * Turns a stored document into an AppNotification, and an AppNotification into JSON. Reading goes
 * through one strict field reader shared by the field lookups, and its closing result call gives
 * either the filled notification or a failure, so no single lookup is checked on its own. The
 * timestamp bypasses that reader: it is resolved from the raw map and ends up as text in each
 * case.
 */
#include "app/features/communication/data/app_notification_dto.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/features/communication/data/communication_date.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

QString localIsoText(const Timestamp& stored) {
    const QDateTime local = stored.toDateTime();
    // An invalid date-time has no ISO text to give, so the raw parts are spelled out: 5 seconds
    // and 7 nanoseconds become "Timestamp(seconds=5, nanoseconds=7)".
    if (!local.isValid())
        return QStringLiteral("Timestamp(seconds=%1, nanoseconds=%2)").arg(stored.seconds()).arg(stored.nanoseconds());
    // QDateTime keeps milliseconds only, so the finer part is passed separately.
    return isoDateTimeText(local, stored.extraMicroseconds());
}

// The sort key: older records hold a timestamp, or nothing but the server's `createdAt`.
QString notificationTimestamp(const DocumentMap& fields, const QDateTime& now) {
    const DocumentValue* stored = fields.find(QStringLiteral("timestamp"));
    if (stored && stored->isText()) return stored->toText();
    if (stored && stored->isTimestamp()) return localIsoText(stored->toTimestamp());
    if (stored && !stored->isNull()) return isoDateTimeText(now);
    // Reached only when "timestamp" is missing or null.
    const DocumentValue* created = fields.find(QStringLiteral("createdAt"));
    if (created && created->isTimestamp()) return localIsoText(created->toTimestamp());
    const std::optional<QDateTime> createdAt = created ? readCommunicationDate(*created) : std::nullopt;
    return isoDateTimeText(createdAt.value_or(now));
}

} // namespace

FailureOr<AppNotification> appNotificationFromDocument(const DocumentSnapshot& document, const QDateTime& now) {
    const DocumentMap& stored = document.data();
    DocumentFieldReader fields(stored, FieldReadMode::strict);
    AppNotification notification;
    notification.id = document.id();
    notification.title = fields.text("title");
    notification.message = fields.has("message") ? fields.text("message") : fields.text("body");
    notification.category = fields.text("category", QStringLiteral("Info"));
    notification.timestamp = notificationTimestamp(stored, now);
    notification.isRead = fields.flag("isRead");
    notification.isArchived = fields.flag("isArchived");
    notification.userId = fields.optionalText("userId");
    notification.schoolId = fields.optionalText("schoolId");
    notification.notificationType =
        fields.has("notificationType") ? fields.optionalText("notificationType") : fields.optionalText("type");
    notification.deepLink = fields.optionalText("deepLink");
    notification.data = fields.map("data");
    // Asked for last, because the reader can only answer for fields read before this call. The
    // notification is moved into it and must not be used afterwards.
    return fields.result(std::move(notification), serverWrongFieldFailure);
}

Json appNotificationToJson(const AppNotification& notification) {
    Json json{{"id", toStd(notification.id)},
              {"title", toStd(notification.title)},
              {"message", toStd(notification.message)},
              {"category", toStd(notification.category)},
              {"timestamp", toStd(notification.timestamp)},
              {"isRead", notification.isRead},
              {"isArchived", notification.isArchived}};
    // An empty optional leaves its key out of the JSON, where a null or an empty text would look
    // like a stored value.
    const auto optional = [&json](const char* key, const std::optional<QString>& text) {
        if (text) json[key] = toStd(*text);
    };
    optional("userId", notification.userId);
    optional("schoolId", notification.schoolId);
    optional("notificationType", notification.notificationType);
    optional("deepLink", notification.deepLink);
    json["data"] = documentMapToJson(notification.data);
    return json;
}

} // namespace morvik
