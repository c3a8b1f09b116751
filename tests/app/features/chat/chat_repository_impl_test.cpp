/*
 * Checks how chat rooms and messages are turned into JSON and back, then how ChatRepositoryImpl
 * reads and writes them in a cloud held in memory. The JSON tests need no set-up. The repository
 * tests prepare and inspect documents through service(), which has the service's identity, while
 * calls on `remote` run as the signed-in teacher under the access rules. Failures come back as
 * values, so the tests compare their message texts.
 */
#include "app/features/chat/data/chat_repository_impl.h"

#include "app/features/chat/data/chat_record_json.h"

#include "chat_test_stack.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::ChatTestStack;
using testing::firstValueOf;

// The exact text is compared, so a change in key order, in the three-digit milliseconds or in how
// an unset field is written breaks this test. Unset fields of a room are written as null, not left
// out. The time is local and carries no offset, so the text is the same in whichever time zone the
// test runs.
TEST(ChatRecordJsonTest, WritesKeysInOrderAndReadsBackTheSameRecords) {
    const QDateTime at(QDate(2026, 5, 1), QTime(8, 30), Qt::LocalTime);
    const ChatRoom room{.id = "r1", .participantIds = {"a", "b"}, .type = "direct", .lastMessageTime = at};
    const Json json = chatRoomToJson(room);
    EXPECT_EQ(json.dump(),
              R"({"id":"r1","participantIds":["a","b"],"type":"direct","name":null,)"
              R"("lastMessageId":null,"lastMessageText":null,"lastMessageTime":"2026-05-01T08:30:00.000"})");
    EXPECT_EQ(chatRoomFromJson(json).value(), room);
    const ChatMessage message{.id = "m1", .roomId = "r1", .senderId = "a", .text = "hi", .timestamp = at};
    EXPECT_EQ(chatMessageToJson(message).dump(), R"({"id":"m1","roomId":"r1","senderId":"a","text":"hi",)"
                                                 R"("timestamp":"2026-05-01T08:30:00.000","isRead":false})");
    EXPECT_EQ(chatMessageFromJson(chatMessageToJson(message)).value(), message);
    EXPECT_EQ(room.toString(), "ChatRoom(id: r1, participantIds: [a, b], type: direct, name: null, lastMessageId: "
                               "null, lastMessageText: null, lastMessageTime: 2026-05-01T08:30:00.000)");
    EXPECT_EQ(
        message.toString(),
        "ChatMessage(id: m1, roomId: r1, senderId: a, text: hi, timestamp: 2026-05-01T08:30:00.000, isRead: false)");
}

// Each case spoils one key of a record that otherwise holds what a read needs, so a failed read
// can be put down to that key.
TEST(ChatRecordJsonTest, RequiredKeysMissingNullOrMistypedFailTheRead) {
    const Json room = Json::parse(R"({"id":"r1","participantIds":["a"],"type":"direct"})");
    const Json message = Json::parse(R"({"id":"m1","roomId":"r1","senderId":"a","text":"hi",)"
                                     R"("timestamp":"2026-05-01T08:30:00"})");
    // With `remove` set the key is erased and `value` is ignored; otherwise `value` replaces what
    // the key held, and nullptr becomes a JSON null.
    struct BadField {
        const char* record;
        const char* key;
        Json value; // null, a wrong kind, or absent (discarded)
        bool remove;
    };
    // The array holding 1 shows that the participants' elements are checked too, not just the
    // array. `lastMessageTime` is absent from the base room, so that case adds it: the key may be
    // missing, but a number in it still fails the read.
    const std::vector<BadField> cases{
        {"room", "participantIds", nullptr, true},
        {"room", "participantIds", nullptr, false},
        {"room", "participantIds", Json::array({1}), false},
        {"room", "type", nullptr, true},
        {"room", "id", 7, false},
        {"room", "lastMessageTime", 5, false},
        {"message", "timestamp", nullptr, true},
        {"message", "text", nullptr, false},
        {"message", "senderId", true, false},
    };
    for (const BadField& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.key);
        // A fresh copy for each case keeps the damage of one from reaching the next.
        Json json = std::string(c.record) == "room" ? room : message;
        if (c.remove)
            json.erase(c.key);
        else
            json[c.key] = c.value;
        const bool read =
            std::string(c.record) == "room" ? chatRoomFromJson(json).hasValue() : chatMessageFromJson(json).hasValue();
        EXPECT_FALSE(read);
    }
    // `isRead` is not among the required keys: a message without it reads as unread.
    Json unread = message;
    unread.erase("isRead");
    EXPECT_FALSE(chatMessageFromJson(unread).value().isRead);
}

class ChatRepositoryImplTest : public ::testing::Test, protected ChatTestStack {
protected:
    // The stack is built in the constructor, which can only note success in `ready`; a fatal
    // failure here keeps the test body from running on a half-built stack.
    void SetUp() override { ASSERT_TRUE(ready); }
};

TEST_F(ChatRepositoryImplTest, AnUnreadableRoomFailsTheWholeList) {
    room("r1", {teacherUid, parentUid});
    // Written directly because room() would add the "type" whose absence makes this room
    // unreadable.
    ASSERT_TRUE(service().collection("chatRooms").doc("r2").set({{"participantIds", DocumentList{teacherUid}}}));
    const auto rooms = firstValueOf<std::vector<ChatRoom>>(
        [&](auto listener) { return remote->watchChatRooms(teacherUid, listener); });
    // Two layers are checked: that something was delivered at all, and then that what was
    // delivered is a failure.
    ASSERT_TRUE(rooms);
    ASSERT_FALSE(*rooms);
    EXPECT_TRUE(rooms->failure().kind == Failure::Kind::generic);
    EXPECT_TRUE(rooms->failure().message.startsWith("Failed to parse chat rooms: "))
        << rooms->failure().message.toStdString();
}

TEST_F(ChatRepositoryImplTest, SendingNeedsTheRoomAndMarkingReadTouchesOnlyTheOthersUnreadMessages) {
    const FailureOr<void> orphan =
        remote->sendMessage(ChatMessage{.id = "m0", .roomId = "nowhere", .senderId = teacherUid, .text = "x"});
    ASSERT_FALSE(orphan);
    EXPECT_TRUE(orphan.failure().message.startsWith("Failed to send message: "))
        << orphan.failure().message.toStdString();
    EXPECT_FALSE(inCloud("chatRooms/nowhere/messages/m0")) << "the batch writes both or nothing";

    room("r1", {teacherUid, parentUid});
    // One message for each situation: p1 is the other's and unread, p2 the other's and already
    // read, t1 the teacher's own and unread. Only p1 has to change.
    for (const auto& [id, sender, read] :
         {std::tuple{"p1", parentUid, false}, std::tuple{"p2", parentUid, true}, std::tuple{"t1", teacherUid, false}})
        ASSERT_TRUE(
            service()
                .documentAt("chatRooms/r1/messages/" + QString(id))
                .set({{"senderId", sender}, {"text", "x"}, {"isRead", read}, {"timestamp", "2026-05-01T08:00"}}));
    ASSERT_TRUE(remote->markRoomAsRead("r1", teacherUid));
    const auto isRead = [&](const char* id) {
        return service().documentAt("chatRooms/r1/messages/" + QString(id)).get()->get("isRead").toBool();
    };
    EXPECT_TRUE(isRead("p1"));
    EXPECT_FALSE(isRead("t1")) << "one's own messages stay as they are";
    // The cloud answers as the teacher, so marking the room read in the parent's name is refused.
    const FailureOr<void> asOther = remote->markRoomAsRead("r1", parentUid);
    ASSERT_FALSE(asOther);
    EXPECT_EQ(asOther.failure().message, "Failed to mark room as read: Permission denied: not the signed-in user");

    ASSERT_TRUE(remote->sendMessage(ChatMessage{.id = "t2", .roomId = "r1", .senderId = teacherUid, .text = "Hi"}));
    const auto stored = service().documentAt("chatRooms/r1/messages/t2").get();
    EXPECT_TRUE(stored->get("timestamp").isTimestamp()) << "the server's time";
    // Sending also updates the room document, which now points to the new message.
    EXPECT_EQ(service().documentAt("chatRooms/r1").get()->get("lastMessageId").toText(), "t2");
}

TEST_F(ChatRepositoryImplTest, ChatWritesNeedChatView) {
    // The repository asks for the user through a callback, so the new role counts from the next
    // call on. The cloud's caller is still a teacher; the refusal therefore comes from the
    // repository's own permission check, and no room is stored.
    user.role = UserRole::accountant;
    const FailureOr<ChatRoom> room = remote->createOrGetDirectChatRoom(teacherUid, parentUid);
    ASSERT_FALSE(room);
    EXPECT_EQ(room.failure().message, "Failed to create or get chat room: Permission denied: chatView");
    EXPECT_EQ(cloudCount("chatRooms"), 0);
}

} // namespace
} // namespace morvik
