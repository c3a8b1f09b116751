/*
 * Converts events and notifications between their records, JSON and stored documents. A stored
 * document is first turned into the JSON form and then read by the same strict reader as any other
 * JSON, so both routes share one set of checks. Notifications get an extra step in between, which
 * moves the alternative stored keys onto the names the reader asks for.
 */
#include "app/features/events_calendar/data/events_calendar_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// A key holding null counts as absent, so a null never displaces a usable value under another key.
bool present(const Json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && !found->is_null();
}

// Puts the value under `from` in place of `to` when there is one.
void preferKey(Json& json, const char* from, const char* to) {
    if (present(json, from)) json[to] = json[from];
}

} // namespace

// The read calls hand back plain values without telling whether they succeeded. Only result() at
// the end turns a wrong field into a failure, so the record must not be used before it.
FailureOr<SchoolEvent> schoolEventFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    SchoolEvent event;
    event.id = read.requiredText("id");
    event.title = read.requiredText("title");
    event.type = read.requiredText("type");
    event.startDate = read.requiredPreciseTime("startDate");
    event.endDate = read.requiredPreciseTime("endDate");
    event.description = read.requiredText("description");
    return read.result(std::move(event), serverWrongFieldFailure);
}

// Writes the same six keys that schoolEventFromJson requires; a key renamed or dropped here alone
// would make the output unreadable there.
Json schoolEventToJson(const SchoolEvent& event) {
    Json json = Json::object();
    json["id"] = toStd(event.id);
    json["title"] = toStd(event.title);
    json["type"] = toStd(event.type);
    json["startDate"] = toStd(isoDateTimeText(event.startDate));
    json["endDate"] = toStd(isoDateTimeText(event.endDate));
    json["description"] = toStd(event.description);
    return json;
}

FailureOr<NotificationMessage> notificationMessageFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    NotificationMessage notification;
    notification.id = read.requiredText("id");
    notification.title = read.requiredText("title");
    notification.body = read.requiredText("body");
    notification.type = read.requiredText("type");
    notification.timestamp = read.requiredPreciseTime("timestamp");
    // The one field that may be missing: a notification without it is read as unread.
    notification.isRead = read.flag("isRead", false);
    return read.result(std::move(notification), serverWrongFieldFailure);
}

Json notificationMessageToJson(const NotificationMessage& notification) {
    Json json = Json::object();
    json["id"] = toStd(notification.id);
    json["title"] = toStd(notification.title);
    json["body"] = toStd(notification.body);
    json["type"] = toStd(notification.type);
    json["timestamp"] = toStd(isoDateTimeText(notification.timestamp));
    json["isRead"] = notification.isRead;
    return json;
}

FailureOr<SchoolEvent> schoolEventFromDocument(const DocumentSnapshot& document) {
    // The two names listed are the fields that may be stored as timestamps; a new date field of
    // the event has to be added here as well.
    return schoolEventFromJson(EntityJsonCodec::recordForm(document.id(), document.data(),
                                                           {QStringLiteral("startDate"), QStringLiteral("endDate")}));
}

FailureOr<NotificationMessage> notificationMessageFromDocument(const DocumentSnapshot& document) {
    Json json = EntityJsonCodec::recordForm(document.id(), document.data(),
                                            {QStringLiteral("timestamp"), QStringLiteral("createdAt")});
    // These steps must come before the strict read, which knows only the names body, type and
    // timestamp. With message "Bus late" and body "Old text" the body becomes "Bus late"; with
    // message null, "Old text" stays.
    preferKey(json, "message", "body");
    preferKey(json, "notificationType", "type");
    // The preference runs the other way from the two above: an existing timestamp is kept and
    // createdAt only fills a gap. Using preferKey here would let createdAt overwrite it.
    if (!present(json, "timestamp") && present(json, "createdAt")) json["timestamp"] = json["createdAt"];
    return notificationMessageFromJson(json);
}

} // namespace morvik
