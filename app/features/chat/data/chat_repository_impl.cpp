#include "app/features/chat/data/chat_repository_impl.h"

#include "app/features/chat/data/chat_access_check.h"
#include "app/features/chat/data/chat_record_json.h"
#include "app/features/chat/data/chat_collections.h"

namespace morvik {

namespace {

const QString participantIdsField = QStringLiteral("participantIds");

Failure chatFailure(const QString& prefix, const Failure& cause) {
    return GenericFailure(prefix + cause.message);
}

// A snapshot as records: one that fails to read fails the value; an error of the stream passes as it is.
template <class Record, class Read>
FailureOr<std::vector<Record>> chatRecordsOf(const PlatformResult<QuerySnapshot>& snapshot, Read read,
                                             const QString& failurePrefix) {
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<Record> record = read(document);
        if (!record) return chatFailure(failurePrefix, record.failure());
        records.push_back(std::move(*record));
    }
    return records;
}

DocumentMap roomDocument(const ChatRoom& room) {
    DocumentMap data = documentMapFromJson(chatRoomToJson(room));
    data.remove(QStringLiteral("id"));
    return data;
}

} // namespace

ChatRepositoryImpl::ChatRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(std::move(access)) {}

Subscription ChatRepositoryImpl::watchChatRooms(const QString& userId, ChatRoomsListener listener) {
    return database_.collection(collections::chatRooms)
        .whereArrayContains(participantIdsField, userId)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            listener(chatRecordsOf<ChatRoom>(snapshot, chatRoomFromDocument,
                                             QStringLiteral("Failed to parse chat rooms: ")));
        });
}

Subscription ChatRepositoryImpl::watchMessages(const QString& roomId, ChatMessagesListener listener) {
    return database_.collection(collections::chatRooms)
        .doc(roomId)
        .collection(collections::messages)
        .orderBy(QStringLiteral("timestamp"), Query::Direction::descending)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            listener(chatRecordsOf<ChatMessage>(snapshot, chatMessageFromDocument,
                                                QStringLiteral("Failed to parse messages: ")));
        });
}

FailureOr<void> ChatRepositoryImpl::sendMessage(const ChatMessage& message) {
    const QString prefix = QStringLiteral("Failed to send message: ");
    if (auto allowed = checkChatWriter(access_, message.senderId); !allowed)
        return chatFailure(prefix, allowed.failure());
    const DocumentReference room = database_.collection(collections::chatRooms).doc(message.roomId);
    DocumentMap data = documentMapFromJson(chatMessageToJson(message));
    data.remove(QStringLiteral("id"));
    data.set(QStringLiteral("timestamp"), FieldValue::serverTimestamp());
    WriteBatch batch = database_.batch();
    batch.set(room.collection(collections::messages).doc(message.id), data);
    batch.update(room, {{QStringLiteral("lastMessageId"), message.id},
                        {QStringLiteral("lastMessageText"), message.text},
                        {QStringLiteral("lastMessageTime"), FieldValue::serverTimestamp()}});
    if (auto committed = batch.commit(); !committed) return chatFailure(prefix, failureOf(committed.error()));
    return {};
}

FailureOr<ChatRoom> ChatRepositoryImpl::createOrGetDirectChatRoom(const QString& currentUserId,
                                                                  const QString& otherUserId) {
    const QString prefix = QStringLiteral("Failed to create or get chat room: ");
    if (auto allowed = checkChatWriter(access_, currentUserId); !allowed) return chatFailure(prefix, allowed.failure());
    // A room of oneself alone is no chat: the other user must be someone else.
    if (otherUserId == currentUserId) return GenericFailure(prefix + QStringLiteral("User not found"));
    const CollectionReference rooms = database_.collection(collections::chatRooms);
    const PlatformResult<QuerySnapshot> direct = rooms.whereEqualTo(QStringLiteral("type"), directChatRoomType)
                                                     .whereArrayContains(participantIdsField, currentUserId)
                                                     .get();
    if (!direct) return chatFailure(prefix, failureOf(direct.error()));
    for (const DocumentSnapshot& document : *direct) {
        const DocumentValue* participants = document.data().find(participantIdsField);
        if (!participants || !participants->isList()) continue;
        const DocumentList& ids = participants->toList();
        if (std::none_of(ids.begin(), ids.end(),
                         [&](const DocumentValue& id) { return id.isText() && id.toText() == otherUserId; }))
            continue;
        FailureOr<ChatRoom> room = chatRoomFromDocument(document);
        if (!room) return chatFailure(prefix, room.failure());
        return room;
    }
    const DocumentReference created = rooms.doc();
    const ChatRoom room{.id = created.id(), .participantIds = {currentUserId, otherUserId}, .type = directChatRoomType};
    if (auto written = created.set(roomDocument(room)); !written)
        return chatFailure(prefix, failureOf(written.error()));
    return room;
}

FailureOr<void> ChatRepositoryImpl::markRoomAsRead(const QString& roomId, const QString& userId) {
    const QString prefix = QStringLiteral("Failed to mark room as read: ");
    if (auto allowed = checkChatWriter(access_, userId); !allowed) return chatFailure(prefix, allowed.failure());
    const PlatformResult<QuerySnapshot> unread = database_.collection(collections::chatRooms)
                                                     .doc(roomId)
                                                     .collection(collections::messages)
                                                     .whereEqualTo(QStringLiteral("isRead"), false)
                                                     .whereNotEqualTo(QStringLiteral("senderId"), userId)
                                                     .get();
    if (!unread) return chatFailure(prefix, failureOf(unread.error()));
    // One commit holds at most maxWritesPerCommit writes: a longer backlog goes in several.
    const std::vector<DocumentSnapshot>& documents = unread->documents();
    for (std::size_t first = 0; first < documents.size(); first += maxWritesPerCommit) {
        WriteBatch batch = database_.batch();
        const std::size_t last = std::min(documents.size(), first + static_cast<std::size_t>(maxWritesPerCommit));
        for (std::size_t index = first; index < last; ++index)
            batch.update(documents[index].reference(), {{QStringLiteral("isRead"), true}});
        if (auto committed = batch.commit(); !committed) return chatFailure(prefix, failureOf(committed.error()));
    }
    return {};
}

FailureOr<ChatRoom> ChatRepositoryImpl::getRoom(const QString& roomId) {
    const PlatformResult<DocumentSnapshot> stored = database_.collection(collections::chatRooms).doc(roomId).get();
    if (!stored) return failureOf(stored.error());
    if (!stored->exists()) return ServerFailure(QStringLiteral("not-found: no chat room ") + roomId);
    return chatRoomFromDocument(*stored);
}

} // namespace morvik
