/*
 * Converts chat rooms and messages to JSON and back. The same JSON is the payload of local rows
 * and of queued messages, and without its "id" it becomes the body of a cloud document. Documents
 * are first reshaped into that JSON and then take the same strict readers, so a record meets the
 * same checks from either source. Renaming a key here therefore affects the stored rows, the queue
 * and the cloud at once.
 */
#include "app/features/chat/data/chat_record_json.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Converts to local time before writing; timeOf and the message reader do the same on the way
// back.
Json localTimeText(const QDateTime& time) {
    return toStd(isoDateTimeText(time.toLocalTime()));
}

std::optional<QDateTime> timeOf(const std::optional<PreciseDateTime>& read) {
    if (!read) return std::nullopt;
    return read->dateTime.toLocalTime();
}

} // namespace

// Absent optional values are written as explicit nulls, so the keys are present in every room.
Json chatRoomToJson(const ChatRoom& room) {
    Json participants = Json::array();
    for (const QString& id : room.participantIds)
        participants.push_back(toStd(id));
    return Json{{"id", toStd(room.id)},
                {"participantIds", std::move(participants)},
                {"type", toStd(room.type)},
                {"name", textOrNull(room.name)},
                {"lastMessageId", textOrNull(room.lastMessageId)},
                {"lastMessageText", textOrNull(room.lastMessageText)},
                {"lastMessageTime", room.lastMessageTime ? localTimeText(*room.lastMessageTime) : Json(nullptr)}};
}

// Reads the fields in turn without stopping at a bad one; the failure is given at the end, in
// place of the half-filled room.
FailureOr<ChatRoom> chatRoomFromJson(const Json& json) {
    if (!json.is_object()) return GenericFailure(QStringLiteral("A chat room is not an object"));
    JsonFieldReader fields(json, FieldReadMode::strict);
    ChatRoom room;
    room.id = fields.requiredText("id");
    const bool hasParticipants = fields.has("participantIds");
    room.participantIds = fields.textList("participantIds", ListElements::textOnly);
    room.type = fields.requiredText("type");
    room.name = fields.optionalText("name");
    room.lastMessageId = fields.optionalText("lastMessageId");
    room.lastMessageText = fields.optionalText("lastMessageText");
    room.lastMessageTime = timeOf(fields.optionalPreciseTime("lastMessageTime"));
    // A missing or null list needs this check of its own, and it gives way to a wrong field
    // already found. For example, {"id": "r1", "type": "direct"} fails with participantIds as
    // "missing", and with "participantIds": null it fails as "null".
    if (!fields.wrongField() && !hasParticipants)
        return wrongFieldFailure(
            WrongField{QStringLiteral("participantIds"), FieldKind::list,
                       json.contains("participantIds") ? QStringLiteral("null") : QStringLiteral("missing")});
    return fields.result(std::move(room));
}

Json chatMessageToJson(const ChatMessage& message) {
    return Json{{"id", toStd(message.id)},
                {"roomId", toStd(message.roomId)},
                {"senderId", toStd(message.senderId)},
                {"text", toStd(message.text)},
                {"timestamp", localTimeText(message.timestamp)},
                {"isRead", message.isRead}};
}

FailureOr<ChatMessage> chatMessageFromJson(const Json& json) {
    if (!json.is_object()) return GenericFailure(QStringLiteral("A chat message is not an object"));
    JsonFieldReader fields(json, FieldReadMode::strict);
    ChatMessage message;
    message.id = fields.requiredText("id");
    message.roomId = fields.requiredText("roomId");
    message.senderId = fields.requiredText("senderId");
    message.text = fields.requiredText("text");
    message.timestamp = fields.requiredPreciseTime("timestamp").dateTime.toLocalTime();
    message.isRead = fields.flag("isRead");
    return fields.result(std::move(message));
}

// Names lastMessageTime as the field to turn from timestamp into text, the form chatRoomFromJson
// reads.
FailureOr<ChatRoom> chatRoomFromDocument(const DocumentSnapshot& document) {
    return chatRoomFromJson(
        EntityJsonCodec::recordForm(document.id(), document.data(), {QStringLiteral("lastMessageTime")}));
}

FailureOr<ChatMessage> chatMessageFromDocument(const DocumentSnapshot& document) {
    return chatMessageFromJson(
        EntityJsonCodec::recordForm(document.id(), document.data(), {QStringLiteral("timestamp")}));
}

} // namespace morvik
