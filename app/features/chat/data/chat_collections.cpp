/*
 * Declares how chat rooms and messages are guarded and how queued ones reach the cloud.
 * chatCollections pairs each access rule with a sync description that names an entity type and an
 * upload function. The queue items come from the offline-capable chat repository, so the payload
 * keys read here must match what it enqueues. Both uploads take the document's name from the
 * item's entityId.
 */
#include "app/features/chat/data/chat_collections.h"

#include "app/core/offline/queue/sync_queue_item_model.h"
#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/offline/sync/sync_timestamps.h"
#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// An item that can never be written as it stands: given up at once.
Failure chatInvalidItem(const QString& message) {
    // The code goes in front of the text, so the result reads as the code, then ": chat message m1
    // has no roomId" for item m1.
    return GenericFailure(errorCodes::invalidArgument + QStringLiteral(": ") + message);
}

// A payload value as text; none when it is missing, null or empty.
std::optional<QString> chatPayloadText(const Json& payload, const char* key) {
    const auto found = payload.find(key);
    if (found == payload.end() || found->is_null()) return std::nullopt;
    QString text = jsonValueText(*found);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Starts from the whole queued message and adjusts it: device and idempotency key go in, and "id"
// comes out because the document's name already carries it.
FailureOr<void> uploadChatMessage(const DocumentDatabase& cloud, const SyncQueueItemModel& item) {
    const auto roomId = chatPayloadText(item.payload, "roomId");
    if (!roomId)
        return chatInvalidItem(QStringLiteral("chat message ") + item.entityId + QStringLiteral(" has no roomId"));
    DocumentMap data = documentMapFromJson(item.payload);
    data.set(QStringLiteral("clientDeviceId"), item.deviceId);
    if (item.idempotencyKey) data.set(QStringLiteral("idempotencyKey"), *item.idempotencyKey);
    data.remove(QStringLiteral("id"));
    const QString timestampField = QStringLiteral("timestamp");
    // Only a text time is converted, so that it is stored as a timestamp like the server times of
    // directly sent messages, which watchMessages sorts by. Text that cannot be converted fails
    // the upload.
    if (const DocumentValue* sent = data.find(timestampField); sent && sent->isText()) {
        const auto timestamp = cloudTimestampOf(sent->toText());
        if (!timestamp) return GenericFailure(QStringLiteral("Invalid date format: ") + sent->toText());
        data.set(timestampField, *timestamp);
    }
    const auto message =
        cloud.collection(collections::chatRooms).doc(*roomId).collection(collections::messages).doc(item.entityId);
    // Merging under a fixed document name means a repeated upload updates the same message and
    // adds no second one.
    return asFailureOr(message.set(data, SetOptions::merged()));
}

// Builds the document from currentUserId and otherUserId, which the offline room creation adds to
// the payload. The payload's other keys, such as lastMessageTime, are not sent.
FailureOr<void> uploadChatRoom(const DocumentDatabase& cloud, const SyncQueueItemModel& item) {
    const auto currentUser = chatPayloadText(item.payload, "currentUserId");
    const auto otherUser = chatPayloadText(item.payload, "otherUserId");
    if (!currentUser || !otherUser)
        return chatInvalidItem(QStringLiteral("chat room ") + item.entityId + QStringLiteral(" lacks a participant"));
    const DocumentMap room{{QStringLiteral("participantIds"), DocumentList{*currentUser, *otherUser}},
                           {QStringLiteral("type"), "direct"},
                           {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                           {QStringLiteral("clientDeviceId"), item.deviceId}};
    return asFailureOr(cloud.collection(collections::chatRooms).doc(item.entityId).set(room, SetOptions::merged()));
}

} // namespace

CollectionSpecs chatCollections() {
    using P = AppPermission;
    // A room is started with another user who exists; its messages follow its participant list, and one
    // made offline may arrive before its room.
    TenantAccessRule rooms = schoolRow(collections::chatRooms, {P::chatView}, {P::chatView});
    rooms.read = TenantReadAccess::members;
    rooms.write = TenantWriteAccess::members;
    rooms.memberListField = QStringLiteral("participantIds");
    rooms.addresseeCollection = collections::users;
    TenantAccessRule messages =
        schoolRow(collections::chatRooms + QStringLiteral("/*/") + collections::messages, {P::chatView}, {P::chatView});
    messages.read = TenantReadAccess::members;
    messages.write = TenantWriteAccess::members;
    messages.memberListField = QStringLiteral("participantIds");
    // A message has no participant list of its own, so "participantIds" is looked up in the room
    // above it.
    messages.membersOfParentDocument = true;
    messages.ownerField = QStringLiteral("senderId");
    CollectionSpec roomSpec = notBackedUpCollection(rooms);
    // The entity type must equal the one given to enqueue, and "room" matches the start of the
    // local row id "room_<id>".
    roomSpec.sync = CollectionSyncSpec{
        .entityType = QStringLiteral("chat_room"), .localKind = QStringLiteral("room"), .upload = uploadChatRoom};
    CollectionSpec messageSpec = notBackedUpCollection(messages);
    // Here "msg" matches the row id "msg_<id>", while the row's own "kind" field says "message".
    messageSpec.sync = CollectionSyncSpec{
        .entityType = QStringLiteral("chat_message"), .localKind = QStringLiteral("msg"), .upload = uploadChatMessage};
    return {roomSpec, messageSpec};
}

} // namespace morvik
