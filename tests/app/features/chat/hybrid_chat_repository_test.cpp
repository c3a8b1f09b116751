/*
 * Exercises the chat repository together with a cloud service, a local row store and a sync queue,
 * online and offline. Online room lists are mirrored into local rows, and those rows later answer
 * offline reads and decide who may enter a room. A send leaves a pending row and a queue item at
 * once, and settle() then lets the direct cloud write finish, so pending state has to be checked
 * before settle(). Work done offline waits in the queue until the connection is back. Several
 * tests switch the connection midway, so the order of their steps matters.
 */
#include "app/features/chat/data/hybrid_chat_repository.h"

#include "app/core/utils/date_time_text.h"
#include "app/features/chat/data/chat_record_json.h"

#include "chat_test_stack.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

using testing::ChatTestStack;
using testing::firstValueOf;

using Rooms = std::vector<ChatRoom>;
using Messages = std::vector<ChatMessage>;

class HybridChatRepositoryTest : public ::testing::Test, protected ChatTestStack {
protected:
    void SetUp() override { ASSERT_TRUE(ready); }

    // The outer optional is empty when no value came, and the inner FailureOr holds the rooms or
    // the refusal, so callers check both.
    std::optional<FailureOr<Rooms>> rooms() {
        return firstValueOf<Rooms>([&](auto listener) { return repository->watchChatRooms(teacherUid, listener); });
    }
    std::optional<FailureOr<Messages>> messages(const QString& roomId) {
        return firstValueOf<Messages>([&](auto listener) { return repository->watchMessages(roomId, listener); });
    }
    ChatMessage message(const QString& roomId, const QString& text, const QString& id = {}) const {
        return ChatMessage{.id = id, .roomId = roomId, .senderId = teacherUid, .text = text};
    }
    // Rooms and messages wait in one queue, so a test filters by type to count one kind without
    // the other.
    std::vector<SyncQueueItemModel> itemsOf(const QString& entityType) {
        std::vector<SyncQueueItemModel> found = items();
        std::erase_if(found, [&](const SyncQueueItemModel& item) { return item.entityType != entityType; });
        return found;
    }
};

QStringList messageTexts(const Messages& messages) {
    QStringList texts;
    for (const ChatMessage& message : messages)
        texts << message.text;
    return texts;
}

TEST_F(HybridChatRepositoryTest, AnOnlineListIsMirroredIntoRoomRows) {
    room("r1", {teacherUid, parentUid});
    room("r2", {parentUid, "someone"});
    const auto listed = rooms();
    ASSERT_TRUE(listed && *listed);
    ASSERT_EQ((*listed)->size(), 1u);
    EXPECT_EQ((*listed)->front().id, "r1");
    const auto stored = row("room_r1");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["schoolId"], "_chat");
    EXPECT_EQ((*stored)["kind"], "room");
    EXPECT_EQ((*stored)["name"], "r1");
    EXPECT_EQ((*stored)["syncStatus"], "synced");
    EXPECT_EQ((*stored)["dirty"], false);
    EXPECT_EQ(chatRoomFromJson((*stored)["payload"]).value(), (*listed)->front());
    EXPECT_FALSE(row("room_r2")) << "another's room is neither read nor kept";
}

TEST_F(HybridChatRepositoryTest, OfflineReadsAreNewestFirstWithinTheLast500Rows) {
    room("r1", {teacherUid, parentUid});
    // Listing once while online stores the row of r1, which the offline read below needs to know
    // the teacher as a participant.
    ASSERT_TRUE(rooms());
    std::vector<Json> rows;
    const QDateTime start = offline.clock.now();
    // Message n is dated n seconds after the start, so of 0 to 519 the newest 500 are 519 down to
    // 20: m519 comes first and m20 last.
    for (int n = 0; n < 520; ++n) {
        const ChatMessage sent{.id = QString::number(n),
                               .roomId = "r1",
                               .senderId = parentUid,
                               .text = QStringLiteral("m%1").arg(n),
                               .timestamp = start.addSecs(n)};
        rows.push_back({{"id", toStd("msg_" + sent.id)},
                        {"schoolId", "_chat"},
                        {"kind", "message"},
                        {"roomId", "r1"},
                        {"payload", chatMessageToJson(sent)},
                        {"updatedAt", toStd(isoDateTimeText(sent.timestamp))}});
    }
    ASSERT_TRUE(offline.db.putAll(LocalEntityType::message, rows));
    setOnline(false);
    const auto read = messages("r1");
    ASSERT_TRUE(read && *read);
    ASSERT_EQ((*read)->size(), 500u);
    EXPECT_EQ((*read)->front().text, "m519");
    EXPECT_EQ((*read)->back().text, "m20");
    // Rooms and messages share one entity type, and 520 message rows exceed the limit of 500, so a
    // room list that took the last rows without regard to kind could miss r1.
    const auto listed = rooms();
    ASSERT_TRUE(listed && *listed);
    EXPECT_EQ((*listed)->size(), 1u) << "the room survives among the message rows";
}

TEST_F(HybridChatRepositoryTest, AnOnlineSendWritesTheRowQueuesItAndMarksTheRowCleanAfterTheDirectWrite) {
    room("r1", {teacherUid, parentUid});
    ASSERT_TRUE(rooms());
    ASSERT_TRUE(repository->sendMessage(message("r1", "Hello", "m1")));
    // Read before settle(): the row is still pending here because the direct write has not
    // finished.
    const auto pending = row("msg_m1");
    ASSERT_TRUE(pending);
    EXPECT_EQ((*pending)["dirty"], true);
    EXPECT_EQ((*pending)["syncStatus"], "pending");
    EXPECT_EQ((*pending)["name"], "Hello");
    EXPECT_EQ((*pending)["roomId"], "r1");
    // The row is stamped from the test clock; the exact comparison needs that clock to stand still
    // between the send and the check.
    EXPECT_EQ((*pending)["updatedAt"], toStd(isoDateTimeText(offline.clock.now())));
    const auto queued = itemsOf("chat_message");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].entityId, "m1");
    EXPECT_EQ(queued[0].priority, SyncQueuePriority::recordedEntry);
    EXPECT_EQ(queued[0].schoolId, "_chat");
    EXPECT_EQ(queued[0].operation, SyncQueueOperation::insert);
    settle();
    EXPECT_TRUE(inCloud("chatRooms/r1/messages/m1"));
    EXPECT_EQ((*row("msg_m1"))["syncStatus"], "synced");
    EXPECT_EQ((*row("msg_m1"))["dirty"], false);
    EXPECT_EQ(service().documentAt("chatRooms/r1").get()->get("lastMessageText").toText(), "Hello");
    // The queued copy goes to the same document.
    syncAll();
    // A fresh id for the queued copy would make this 2.
    EXPECT_EQ(cloudCount("chatRooms/r1/messages"), 1);
}

TEST_F(HybridChatRepositoryTest, MessagesOfOneMillisecondAreBothKept) {
    room("r1", {teacherUid, parentUid});
    ASSERT_TRUE(rooms());
    // Neither message has an id and the test does not move the clock between them, so an id made
    // from the time alone would be the same twice and leave one document.
    ASSERT_TRUE(repository->sendMessage(message("r1", "one")));
    ASSERT_TRUE(repository->sendMessage(message("r1", "two")));
    settle();
    EXPECT_EQ(cloudCount("chatRooms/r1/messages"), 2);
    EXPECT_EQ(itemsOf("chat_message").size(), 2u);
}

TEST_F(HybridChatRepositoryTest, AnOfflineRoomAndItsMessagesReachTheCloudWithTheirOfflineIds) {
    setOnline(false);
    // Offline the room gets its id on the device, and that id must hold later: the message below
    // is addressed to it and the cloud document has to carry it.
    const FailureOr<ChatRoom> started = repository->createOrGetDirectChatRoom(teacherUid, parentUid);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->participantIds, QStringList({teacherUid, parentUid}));
    EXPECT_EQ(started->type, "direct");
    EXPECT_EQ(started->lastMessageTime, offline.clock.now());
    EXPECT_EQ(started->id.size(), 36);
    const auto roomItem = itemsOf("chat_room");
    ASSERT_EQ(roomItem.size(), 1u);
    EXPECT_EQ(roomItem[0].priority, SyncQueuePriority::afterChanges);
    EXPECT_EQ(roomItem[0].operation, SyncQueueOperation::insert);
    EXPECT_EQ(roomItem[0].payload["currentUserId"], toStd(teacherUid));
    EXPECT_EQ(roomItem[0].payload["otherUserId"], toStd(parentUid));
    EXPECT_EQ((*row("room_" + started->id))["syncStatus"], "pending");
    ASSERT_TRUE(repository->sendMessage(message(started->id, "offline hello", "m-off")));
    EXPECT_TRUE(repository->markRoomAsRead(started->id, teacherUid)) << "nothing offline";

    setOnline(true);
    syncAll();
    const auto listed = rooms();
    ASSERT_TRUE(listed && *listed);
    ASSERT_EQ((*listed)->size(), 1u);
    EXPECT_EQ((*listed)->front().id, started->id);
    const auto read = messages(started->id);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(messageTexts(**read), QStringList({"offline hello"}));
    EXPECT_EQ((*read)->front().id, "m-off");
}

TEST_F(HybridChatRepositoryTest, ASendIntoARoomNotUploadedYetArrivesThroughTheSync) {
    setOnline(false);
    const FailureOr<ChatRoom> started = repository->createOrGetDirectChatRoom(teacherUid, parentUid);
    ASSERT_TRUE(started);
    setOnline(true);
    // The connection is back, yet the room was made offline and the test has not synced it. No
    // syncAll() follows: settle() alone has to bring the room and the message up, and the count of
    // 1 rules out a second copy.
    ASSERT_TRUE(repository->sendMessage(message(started->id, "early", "m-early")));
    settle();
    EXPECT_TRUE(inCloud("chatRooms/" + started->id));
    EXPECT_TRUE(inCloud("chatRooms/" + started->id + "/messages/m-early"));
    EXPECT_EQ(cloudCount("chatRooms/" + started->id + "/messages"), 1);
}

TEST_F(HybridChatRepositoryTest, ANonMemberIsRefusedOnlineAndOffline) {
    room("r9", {parentUid, "admin-x"});
    const auto online = messages("r9");
    ASSERT_TRUE(online);
    ASSERT_FALSE(*online);
    // The kind tells which side refused: online the failure comes from the stream and is not
    // generic, while the offline check of the local row below gives a generic one.
    EXPECT_FALSE(online->failure().kind == Failure::Kind::generic) << "the stream's own refusal";
    EXPECT_TRUE(online->failure().message.contains("permission-denied"));
    EXPECT_FALSE(repository->sendMessage(message("r9", "let me in", "m-in")));
    EXPECT_FALSE(repository->markRoomAsRead("r9", teacherUid));

    // Offline the local room row decides; a refusal writes nothing.
    const ChatRoom foreign{.id = "r8", .participantIds = {parentUid, "admin-x"}, .type = "direct"};
    // Put in by hand, because an online list does not mirror a room the teacher is not in.
    ASSERT_TRUE(offline.db.put(
        LocalEntityType::message,
        Json{{"id", "room_r8"}, {"schoolId", "_chat"}, {"kind", "room"}, {"payload", chatRoomToJson(foreign)}}));
    setOnline(false);
    const auto offlineRead = messages("r8");
    ASSERT_TRUE(offlineRead);
    ASSERT_FALSE(*offlineRead);
    EXPECT_TRUE(offlineRead->failure().kind == Failure::Kind::generic);
    EXPECT_FALSE(repository->sendMessage(message("r8", "let me in", "m-in2")));
    // A room with no local row is refused as well: offline, not knowing the room counts as not
    // being a member.
    EXPECT_FALSE(repository->sendMessage(message("unknown-room", "anyone?", "m-in3")));
    // The named sender is a participant of r8, yet the send is refused, so membership of the
    // sender given in the message is not enough.
    EXPECT_FALSE(
        repository->sendMessage(ChatMessage{.id = "m-as", .roomId = "r8", .senderId = parentUid, .text = "x"}));
    // m-in was refused online, the others offline; none may leave a row or a queue item, or a
    // later sync could send it.
    EXPECT_FALSE(row("msg_m-in") || row("msg_m-in2") || row("msg_m-in3") || row("msg_m-as"));
    EXPECT_TRUE(itemsOf("chat_message").empty());
    const auto listed = rooms();
    ASSERT_TRUE(listed && *listed);
    EXPECT_TRUE((*listed)->empty());
}

TEST_F(HybridChatRepositoryTest, AnUnknownPeerIsRefusedOnlineAndDeadLetteredOffline) {
    const FailureOr<ChatRoom> online = repository->createOrGetDirectChatRoom(teacherUid, "ghost");
    ASSERT_FALSE(online);
    EXPECT_TRUE(online.failure().message.startsWith("Failed to create or get chat room: permission-denied"));
    EXPECT_EQ(cloudCount("chatRooms"), 0);
    // A room with oneself is refused in the same words whether or not the cloud can be asked.
    for (const bool onlineNow : {true, false}) {
        setOnline(onlineNow);
        const FailureOr<ChatRoom> self = repository->createOrGetDirectChatRoom(teacherUid, teacherUid);
        ASSERT_FALSE(self);
        EXPECT_EQ(self.failure().message, "Failed to create or get chat room: User not found");
    }
    setOnline(false);
    // Offline the peer cannot be looked up, so the room is handed out and the refusal comes only
    // at the sync, which keeps the item as a dead letter and creates no room.
    const FailureOr<ChatRoom> offlineRoom = repository->createOrGetDirectChatRoom(teacherUid, "ghost");
    ASSERT_TRUE(offlineRoom);
    setOnline(true);
    syncAll();
    const auto item = itemsOf("chat_room");
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0].status, SyncOperationStatus::deadLetter);
    EXPECT_EQ(cloudCount("chatRooms"), 0);
}

TEST_F(HybridChatRepositoryTest, AnOnlineRoomIsKeptAsARowWithoutSyncStatus) {
    const FailureOr<ChatRoom> created = repository->createOrGetDirectChatRoom(teacherUid, parentUid);
    ASSERT_TRUE(created);
    // A room created online starts without a last message time; one created offline takes the
    // clock's time instead.
    EXPECT_FALSE(created->lastMessageTime);
    const auto stored = row("room_" + created->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["dirty"], false);
    EXPECT_TRUE(itemsOf("chat_room").empty());
    // Asking again for the same pair finds the existing room and does not make a second one.
    const FailureOr<ChatRoom> again = repository->createOrGetDirectChatRoom(teacherUid, parentUid);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, created->id);
}

} // namespace
} // namespace morvik
