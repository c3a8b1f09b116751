/*
 * Reads and writes chat rooms and messages directly in the document database. One register for
 * rooms lasts as long as the repository, while a register for messages is built per call because
 * its path contains the room id. Watches pass their snapshots through a register to become
 * records. The write methods first check the acting user, then use document references and
 * batches, and put their own prefix before the cause of a failure.
 */
#include "app/features/chat/data/chat_repository_impl.h"

#include "app/features/chat/data/chat_access_check.h"
#include "app/features/chat/data/chat_record_json.h"
#include "app/features/chat/data/chat_collections.h"

namespace morvik {

namespace {

// Used by both room queries; it must equal the key chatRoomToJson writes, or they find no rooms.
const QString participantIdsField = QStringLiteral("participantIds");

// Keeps the cause's message but not its kind: a refused sender gives a GenericFailure reading
// "Failed to send message: Permission denied: not the signed-in user".
Failure chatFailure(const QString& prefix, const Failure& cause) {
    return GenericFailure(prefix + cause.message);
}

// The rules of a chat register: who reads and writes a room is its participants', as the access rules
// decide; a room names no school. A record that does not read fails a list with `listPrefix`.
CloudRegisterRules chatRegisterRules(const QString& collection, const QString& listPrefix) {
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.notFound = ServerFailure(QStringLiteral("not-found"));
    // The writing methods below call checkChatWriter themselves and write through references and
    // batches.
    rules.checksWriters = false;
    rules.listScope = ListScope::queryFilters;
    rules.byIdSchoolCheck = ByIdSchoolCheck::accessRules;
    rules.archivable = false;
    // Times are set by the writes themselves, as sendMessage does with the server's timestamp.
    rules.stampsTimes = false;
    rules.failurePrefixes = {.list = listPrefix, .kind = Failure::Kind::generic};
    return rules;
}

CloudRegister<ChatRoom> chatRoomsRegister(const DocumentDatabase& database, RegisterAccessSources access) {
    return CloudRegister<ChatRoom>(
        database, std::move(access),
        {.rules = chatRegisterRules(collections::chatRooms, QStringLiteral("Failed to parse chat rooms: ")),
         .fromDocument = chatRoomFromDocument});
}

// The messages of one room, its sub-collection.
CloudRegister<ChatMessage> chatMessagesRegister(const DocumentDatabase& database, const QString& roomId) {
    // The access sources are left empty because this register is used here only for its collection
    // and for turning snapshots into records.
    return CloudRegister<ChatMessage>(
        database, {},
        {.rules = chatRegisterRules(collections::chatRooms + u'/' + roomId + u'/' + collections::messages,
                                    QStringLiteral("Failed to parse messages: ")),
         .fromDocument = chatMessageFromDocument});
}

// The id is the document's name, and chatRoomFromDocument puts it back as "id" on reading.
DocumentMap roomDocument(const ChatRoom& room) {
    DocumentMap data = documentMapFromJson(chatRoomToJson(room));
    data.remove(QStringLiteral("id"));
    return data;
}

} // namespace

// access is copied into access_ and moved only afterwards into rooms_. This relies on the members
// being declared in the order database_, access_, rooms_: moving earlier or reordering them would
// leave one with emptied sources or an unbuilt database.
ChatRepositoryImpl::ChatRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(access), rooms_(chatRoomsRegister(database_, std::move(access))) {}

// The callback holds its own copy of the register and does not touch this object, so it does not
// depend on the repository's lifetime.
Subscription ChatRepositoryImpl::watchChatRooms(const QString& userId, ChatRoomsListener listener) {
    return rooms_.documents()
        .collection()
        .whereArrayContains(participantIdsField, userId)
        .addSnapshotListener(
            [rooms = rooms_, listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
                listener(rooms.recordsOf(snapshot));
            });
}

Subscription ChatRepositoryImpl::watchMessages(const QString& roomId, ChatMessagesListener listener) {
    // A local register, so the callback below captures it by value; a reference would dangle once
    // this method returns.
    const CloudRegister<ChatMessage> messages = chatMessagesRegister(database_, roomId);
    return messages.documents()
        .collection()
        .orderBy(QStringLiteral("timestamp"), Query::Direction::descending)
        .addSnapshotListener([messages, listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            listener(messages.recordsOf(snapshot));
        });
}

// The message needs an id already, since it names the document; the hybrid repository fills in an
// empty one before calling this.
FailureOr<void> ChatRepositoryImpl::sendMessage(const ChatMessage& message) {
    const QString prefix = QStringLiteral("Failed to send message: ");
    if (auto allowed = checkChatWriter(access_, message.senderId); !allowed)
        return chatFailure(prefix, allowed.failure());
    const DocumentReference room = rooms_.document(message.roomId);
    DocumentMap data = documentMapFromJson(chatMessageToJson(message));
    data.remove(QStringLiteral("id"));
    // Replaces the sender's clock, so that messages from devices with differing clocks sort by
    // when the server took them.
    data.set(QStringLiteral("timestamp"), FieldValue::serverTimestamp());
    WriteBatch batch = database_.batch();
    batch.set(room.collection(collections::messages).doc(message.id), data);
    // An update, unlike a set, fails when the room does not exist, and the batch then stores no
    // message either.
    batch.update(room, {{QStringLiteral("lastMessageId"), message.id},
                        {QStringLiteral("lastMessageText"), message.text},
                        {QStringLiteral("lastMessageTime"), FieldValue::serverTimestamp()}});
    if (auto committed = batch.commit(); !committed) return chatFailure(prefix, failureOf(committed.error()));
    return {};
}

// Looks through the current user's direct rooms for one that also holds the other user, and
// creates a room only after none has matched.
FailureOr<ChatRoom> ChatRepositoryImpl::createOrGetDirectChatRoom(const QString& currentUserId,
                                                                  const QString& otherUserId) {
    const QString prefix = QStringLiteral("Failed to create or get chat room: ");
    if (auto allowed = checkChatWriter(access_, currentUserId); !allowed) return chatFailure(prefix, allowed.failure());
    // A room of oneself alone is no chat: the other user must be someone else.
    if (otherUserId == currentUserId) return GenericFailure(prefix + QStringLiteral("User not found"));
    const CollectionReference rooms = rooms_.documents().collection();
    // The query narrows by type and by the current user alone; the other user is looked for in the
    // loop. With a room of a and b and one of a and c, a call for a and c gets both and returns
    // the second.
    const PlatformResult<QuerySnapshot> direct = rooms.whereEqualTo(QStringLiteral("type"), directChatRoomType)
                                                     .whereArrayContains(participantIdsField, currentUserId)
                                                     .get();
    if (!direct) return chatFailure(prefix, failureOf(direct.error()));
    for (const DocumentSnapshot& document : *direct) {
        const DocumentValue* participants = document.data().find(participantIdsField);
        // A room whose participants are missing or not a list is passed over, so it does not block
        // finding or creating the right one.
        if (!participants || !participants->isList()) continue;
        const DocumentList& ids = participants->toList();
        if (std::none_of(ids.begin(), ids.end(),
                         [&](const DocumentValue& id) { return id.isText() && id.toText() == otherUserId; }))
            continue;
        FailureOr<ChatRoom> room = chatRoomFromDocument(document);
        // A matching room that cannot be read ends the call with a failure; going on would create
        // a second room for the same pair.
        if (!room) return chatFailure(prefix, room.failure());
        return room;
    }
    // This only picks a new id; nothing is stored until the set below.
    const DocumentReference created = rooms.doc();
    const ChatRoom room{.id = created.id(), .participantIds = {currentUserId, otherUserId}, .type = directChatRoomType};
    if (auto written = created.set(roomDocument(room)); !written)
        return chatFailure(prefix, failureOf(written.error()));
    return room;
}

FailureOr<void> ChatRepositoryImpl::markRoomAsRead(const QString& roomId, const QString& userId) {
    const QString prefix = QStringLiteral("Failed to mark room as read: ");
    if (auto allowed = checkChatWriter(access_, userId); !allowed) return chatFailure(prefix, allowed.failure());
    // Takes messages not yet read and not sent by the reader, so a user's own messages keep their
    // flag.
    const PlatformResult<QuerySnapshot> unread = chatMessagesRegister(database_, roomId)
                                                     .documents()
                                                     .collection()
                                                     .whereEqualTo(QStringLiteral("isRead"), false)
                                                     .whereNotEqualTo(QStringLiteral("senderId"), userId)
                                                     .get();
    if (!unread) return chatFailure(prefix, failureOf(unread.error()));
    // One commit holds at most maxWritesPerCommit writes: a longer backlog goes in several.
    const std::vector<DocumentSnapshot>& documents = unread->documents();
    // Walks the backlog in slices from first up to, but not including, last. If the limit were 3,
    // seven messages would go as 0 to 2, 3 to 5 and 6 alone. With nothing unread, nothing is
    // committed and the call succeeds.
    for (std::size_t first = 0; first < documents.size(); first += maxWritesPerCommit) {
        WriteBatch batch = database_.batch();
        const std::size_t last = std::min(documents.size(), first + static_cast<std::size_t>(maxWritesPerCommit));
        for (std::size_t index = first; index < last; ++index)
            batch.update(documents[index].reference(), {{QStringLiteral("isRead"), true}});
        // Slices committed before a failure stay marked; calling again finds just the messages
        // still unread and carries on from there.
        if (auto committed = batch.commit(); !committed) return chatFailure(prefix, failureOf(committed.error()));
    }
    return {};
}

FailureOr<ChatRoom> ChatRepositoryImpl::getRoom(const QString& roomId) {
    // There are two layers to open: a failed read is passed on unchanged, while a successful read
    // without a room becomes "not-found".
    const FailureOr<std::optional<ChatRoom>> stored = rooms_.find(roomId);
    if (!stored) return stored.failure();
    if (!*stored) return ServerFailure(QStringLiteral("not-found: no chat room ") + roomId);
    return **stored;
}

} // namespace morvik
