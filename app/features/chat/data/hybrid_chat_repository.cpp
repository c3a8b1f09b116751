/*
 * Serves chat from the cloud when online and from the local store when offline. Online watches
 * copy each good snapshot into local rows before passing it on, which is what offline watches
 * later read. A sent message is stored locally and queued first, and when online it is also sent
 * at once. Offline rooms take the same route through the queue, whose items are uploaded by the
 * functions in chatCollections. Rooms and messages share one local table, told apart by id prefix
 * and "kind".
 */
#include "app/features/chat/data/hybrid_chat_repository.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_read_policy.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/chat/data/chat_access_check.h"
#include "app/features/chat/data/chat_record_json.h"
#include "app/features/chat/data/chat_repository_impl.h"
#include "morvik/platform/clock.h"

#include <QtCore/QTimer>

#include <exception>

namespace morvik {

namespace {

// The prefixes keep a room and a message with equal ids from overwriting each other. Row building,
// localRoom and markClean must use the same ones, or stored rows are no longer found.
const QString roomRowPrefix = QStringLiteral("room_");
const QString messageRowPrefix = QStringLiteral("msg_");

// Runs a step over the local store; an error it raises is a failure with its text.
template <class F> auto guardedChatStep(F&& step) -> decltype(step()) {
    // The step's own return type is kept, so it must be able to hold a ServerFailure. Exceptions
    // not derived from std::exception pass through.
    try {
        return step();
    } catch (const std::exception& error) {
        return ServerFailure(QString::fromUtf8(error.what()));
    }
}

// One value from the event loop, unless the subscription has gone by then.
template <class Listener, class Value> Subscription deliverOnce(Listener listener, Value value) {
    // The flag is shared by the timer's callback and the Subscription. The zero timer runs after
    // control returns to the event loop, so the caller already holds its Subscription when the
    // value comes, and ending it first suppresses the call.
    auto live = std::make_shared<bool>(true);
    QTimer::singleShot(0, [live, listener = std::move(listener), value = std::move(value)] {
        if (*live) listener(value);
    });
    return Subscription([live] { *live = false; });
}

// The filters match fields at the top of a row, which is why messageRow repeats roomId outside the
// payload.
LocalQuery chatRowsQuery(Json filters) {
    LocalQuery query;
    query.schoolId = HybridChatRepository::chatSchoolId;
    query.limit = HybridChatRepository::localRowLimit;
    query.filters = std::move(filters);
    return query;
}

// A row without a payload yields a null value, which the record readers refuse as not an object.
// The reference points into the row, so the row must outlive it.
const Json& payloadOf(const Json& row) {
    static const Json none;
    const auto payload = row.find("payload");
    return payload == row.end() ? none : *payload;
}

} // namespace

HybridChatRepository::HybridChatRepository(std::shared_ptr<ChatRepositoryImpl> remote, Services services,
                                           RegisterAccessSources access)
    : remote_(std::move(remote)), services_(services), access_(std::move(access)) {}

// An unnamed room uses its id as the row's name. With no syncStatus the key is left out
// altogether, which is how a room opened online is stored.
Json HybridChatRepository::roomRow(const ChatRoom& room, bool dirty, const std::optional<QString>& syncStatus) const {
    Json row{{"id", toStd(roomRowPrefix + room.id)},
             {"schoolId", toStd(chatSchoolId)},
             {"kind", "room"},
             {"name", toStd(room.name.value_or(room.id))},
             {"dirty", dirty},
             {"payload", chatRoomToJson(room)},
             {"updatedAt", toStd(isoDateTimeText(services_.clock.now()))}};
    if (syncStatus) row["syncStatus"] = toStd(*syncStatus);
    return row;
}

// updatedAt is the message's own time, unlike a room row, which takes the time it was written.
Json HybridChatRepository::messageRow(const ChatMessage& message, bool dirty, const QString& syncStatus) const {
    return Json{{"id", toStd(messageRowPrefix + message.id)},
                {"schoolId", toStd(chatSchoolId)},
                {"kind", "message"},
                {"roomId", toStd(message.roomId)},
                {"name", toStd(message.text)},
                {"dirty", dirty},
                {"syncStatus", toStd(syncStatus)},
                {"payload", chatMessageToJson(message)},
                {"updatedAt", toStd(isoDateTimeText(message.timestamp.toLocalTime()))}};
}

// Connectivity is looked at once, when the watch starts. An offline watch delivers a single list
// and does not change over to the cloud later.
Subscription HybridChatRepository::watchChatRooms(const QString& userId, ChatRoomsListener listener) {
    if (!services_.connectivity.online()) return deliverOnce(std::move(listener), localRooms(userId));
    // Expires together with alive_, so the callback can tell whether this may still be used.
    std::weak_ptr<int> alive = alive_;
    return remote_->watchChatRooms(
        userId, [this, alive, listener = std::move(listener)](const FailureOr<std::vector<ChatRoom>>& rooms) {
            if (rooms && !alive.expired()) {
                std::vector<Json> rows;
                rows.reserve(rooms->size());
                // The rows are written as clean and "synced" since they come from the cloud. The
                // outcome is ignored on purpose: a local store that fails must not keep the rooms
                // from the listener.
                for (const ChatRoom& room : *rooms)
                    rows.push_back(roomRow(room, false, QStringLiteral("synced")));
                (void)guardedChatStep([&] { return services_.localDb.putAll(LocalEntityType::message, rows); });
            }
            listener(rooms);
        });
}

FailureOr<std::vector<ChatRoom>> HybridChatRepository::localRooms(const QString& userId) const {
    return guardedChatStep([&]() -> FailureOr<std::vector<ChatRoom>> {
        std::vector<ChatRoom> rooms;
        for (const Json& row : services_.localDb.query(LocalEntityType::message, chatRowsQuery({{"kind", "room"}}))) {
            // One unreadable row fails the whole list, with the reader's message saying what was
            // wrong.
            FailureOr<ChatRoom> room = chatRoomFromJson(payloadOf(row));
            if (!room) return GenericFailure(QStringLiteral("Offline chat rooms: ") + room.failure().message);
            // The query selects by kind only, so rooms the user does not belong to are dropped
            // here.
            if (room->hasParticipant(userId)) rooms.push_back(std::move(*room));
        }
        return rooms;
    });
}

// A store error, a missing row, an unreadable payload and a payload with another id all count as
// no local room, which leaves checkMember to decide.
std::optional<ChatRoom> HybridChatRepository::localRoom(const QString& roomId) const {
    std::optional<Json> row;
    try {
        row = services_.localDb.getById(LocalEntityType::message, roomRowPrefix + roomId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!row) return std::nullopt;
    FailureOr<ChatRoom> room = chatRoomFromJson(payloadOf(*row));
    if (!room || room->id != roomId) return std::nullopt;
    return *room;
}

// A local room that lists the user is enough, online or offline. If it does not list them, offline
// refuses, but online asks the cloud, since the local copy may be out of date. For example, u1 was
// added to a room stored locally with u2 and u3: offline u1 is refused, online getRoom finds them.
FailureOr<void> HybridChatRepository::checkMember(const QString& roomId, bool online) const {
    const std::optional<AppUser> user = access_.signedInUser();
    if (!user || user->uid.isEmpty()) return notAChatMember();
    if (const std::optional<ChatRoom> room = localRoom(roomId)) {
        if (room->hasParticipant(user->uid)) return {};
        if (!online) return notAChatMember();
    }
    if (!online) return notAChatMember();
    FailureOr<ChatRoom> stored = remote_->getRoom(roomId);
    // A failed read and a room without the user give the same refusal, so the caller cannot tell
    // which it was.
    if (!stored || !stored->hasParticipant(user->uid)) return notAChatMember();
    return {};
}

Subscription HybridChatRepository::watchMessages(const QString& roomId, ChatMessagesListener listener) {
    if (!services_.connectivity.online()) {
        // The local store is read without the cloud's access rules, so membership has to be
        // checked before any rows are handed out.
        if (auto member = checkMember(roomId, false); !member)
            return deliverOnce(std::move(listener),
                               FailureOr<std::vector<ChatMessage>>(
                                   GenericFailure(QStringLiteral("Offline messages: ") + member.failure().message)));
        return deliverOnce(std::move(listener), localMessages(roomId));
    }
    std::weak_ptr<int> alive = alive_;
    return remote_->watchMessages(roomId, [this, alive, roomId, listener = std::move(listener)](
                                              const FailureOr<std::vector<ChatMessage>>& messages) {
        if (messages && !alive.expired()) {
            std::vector<Json> rows;
            rows.reserve(messages->size());
            // Works on a copy, because roomId is set to the watched room so that localMessages
            // finds the row by its filter. The listener still gets the messages as they came.
            for (ChatMessage message : *messages) {
                message.roomId = roomId;
                rows.push_back(messageRow(message, false, QStringLiteral("synced")));
            }
            (void)guardedChatStep([&] { return services_.localDb.putAll(LocalEntityType::message, rows); });
        }
        listener(messages);
    });
}

// Selects by kind and room; as with rooms, one unreadable message fails the whole list.
FailureOr<std::vector<ChatMessage>> HybridChatRepository::localMessages(const QString& roomId) const {
    return guardedChatStep([&]() -> FailureOr<std::vector<ChatMessage>> {
        std::vector<ChatMessage> messages;
        const LocalQuery query = chatRowsQuery({{"kind", "message"}, {"roomId", toStd(roomId)}});
        for (const Json& row : services_.localDb.query(LocalEntityType::message, query)) {
            FailureOr<ChatMessage> message = chatMessageFromJson(payloadOf(row));
            if (!message) return GenericFailure(QStringLiteral("Offline messages: ") + message.failure().message);
            messages.push_back(std::move(*message));
        }
        return messages;
    });
}

// Success means the message is stored locally and queued, not that the cloud has it. Connectivity
// is read once, so the member check and the decision to send use the same answer.
FailureOr<void> HybridChatRepository::sendMessage(const ChatMessage& message) {
    const bool online = services_.connectivity.online();
    if (auto allowed = checkChatWriter(access_, message.senderId); !allowed) return allowed;
    if (auto member = checkMember(message.roomId, online); !member) return member;
    ChatMessage sent = message;
    // The id is settled before anything is stored, because the row, the queue item and the cloud
    // document all use it. The direct send and a queued upload thus write the same document.
    if (sent.id.isEmpty()) sent.id = newUuidV4();
    // This time serves the local row and the queued upload; a direct send replaces it in the cloud
    // with the server's.
    sent.timestamp = services_.clock.now();
    auto stored = guardedChatStep([&]() -> FailureOr<void> {
        // The row goes in first, as dirty and pending; if that fails, nothing is queued and the
        // caller gets the failure.
        if (auto put =
                services_.localDb.put(LocalEntityType::message, messageRow(sent, true, QStringLiteral("pending")));
            !put)
            return put;
        auto queued =
            services_.syncQueue.enqueue(sent.id, QStringLiteral("chat_message"), SyncQueueOperation::insert,
                                        chatMessageToJson(sent), SyncQueuePriority::recordedEntry, chatSchoolId);
        if (!queued) return queued.failure();
        return {};
    });
    if (!stored) return stored;
    if (online) {
        std::weak_ptr<int> alive = alive_;
        // The step captures a copy of the message and tests alive first, so it does not rely on
        // this call's variables or on the repository still existing.
        HybridReadPolicy::silentRefresh([this, alive, sent]() -> FailureOr<void> {
            if (alive.expired()) return {};
            // Once the cloud has the message, the local row is no longer dirty. If the send fails,
            // the row stays dirty and a sync of the queue is started; the caller is not told.
            if (remote_->sendMessage(sent)) {
                services_.localDb.markClean(LocalEntityType::message, messageRowPrefix + sent.id);
                return {};
            }
            (void)services_.syncManager.syncAll();
            return {};
        });
    }
    return {};
}

FailureOr<ChatRoom> HybridChatRepository::createOrGetDirectChatRoom(const QString& currentUserId,
                                                                    const QString& otherUserId) {
    // Online, the cloud finds or creates the room, and a copy is kept locally so that later member
    // checks and offline lists know it. Failing to keep the copy does not fail the call.
    if (services_.connectivity.online()) {
        FailureOr<ChatRoom> room = remote_->createOrGetDirectChatRoom(currentUserId, otherUserId);
        if (room)
            (void)guardedChatStep(
                [&] { return services_.localDb.put(LocalEntityType::message, roomRow(*room, false, std::nullopt)); });
        return room;
    }
    // The prefix and the two refusals below repeat those of the cloud repository, so the caller
    // sees the same messages online and offline.
    const QString prefix = QStringLiteral("Failed to create or get chat room: ");
    if (auto allowed = checkChatWriter(access_, currentUserId); !allowed)
        return GenericFailure(prefix + allowed.failure().message);
    if (otherUserId == currentUserId) return GenericFailure(prefix + QStringLiteral("User not found"));
    // The id made here is also the queue item's entity id, and uploadChatRoom names the cloud
    // document by it. Messages written to the room before it is uploaded therefore already point
    // at the right path.
    const ChatRoom room{.id = newUuidV4(),
                        .participantIds = {currentUserId, otherUserId},
                        .type = directChatRoomType,
                        .lastMessageTime = services_.clock.now()};
    auto stored = guardedChatStep([&]() -> FailureOr<void> {
        if (auto put = services_.localDb.put(LocalEntityType::message, roomRow(room, true, QStringLiteral("pending")));
            !put)
            return put;
        Json payload = chatRoomToJson(room);
        // uploadChatRoom reads the pair from these two keys and not from participantIds; without
        // them it gives the item up as invalid. The local row's payload does not carry them.
        payload["currentUserId"] = toStd(currentUserId);
        payload["otherUserId"] = toStd(otherUserId);
        auto queued = services_.syncQueue.enqueue(room.id, QStringLiteral("chat_room"), SyncQueueOperation::insert,
                                                  payload, SyncQueuePriority::afterChanges, chatSchoolId);
        if (!queued) return queued.failure();
        return {};
    });
    if (!stored) return stored.failure();
    return room;
}

// Offline this succeeds without storing or queueing anything. Online only the cloud is changed
// here; the local rows follow when a running watchMessages receives the new snapshot.
FailureOr<void> HybridChatRepository::markRoomAsRead(const QString& roomId, const QString& userId) {
    if (!services_.connectivity.online()) return {};
    return remote_->markRoomAsRead(roomId, userId);
}

} // namespace morvik
