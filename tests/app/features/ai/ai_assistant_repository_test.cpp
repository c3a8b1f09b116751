/*
 * Runs the assistant's conversation repository against each backend and checks listing, sending
 * and who may see a conversation. Tests put documents in place through service(), then call the
 * repository as the signed-in member, by default teacher-1. Refused sends are checked by comparing
 * the stored document before and after. All times lie within one hour of one day, so they can be
 * compared by the minute.
 */
#include "app/features/ai/data/ai_assistant_repository_impl.h"

#include "app/features/ai/data/ai_collections.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

QDateTime assistantTime(int minute) {
    return QDateTime(QDate(2026, 6, 1), QTime(9, minute));
}

class AiAssistantRepositoryTest : public testing::RegisterCloudFixture<AiAssistantRepositoryImpl> {
protected:
    // The fixture's time is 09:30, later than the times in the stored conversations, so a send is
    // recognisable by the lastUpdated it leaves behind.
    AiAssistantRepositoryTest() : RegisterCloudFixture(Timestamp::fromDateTime(assistantTime(30))) {}

    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip raised inside a helper ends only that helper, so without this return the set-up
        // would go on with a backend that cannot start.
        if (IsSkipped()) return;
        RegisterCloudFixture::SetUp();
        signIn(testing::registerUser(UserRole::teacher, "teacher-1"));
    }
    // Writes a conversation owned by teacher-1 with one message. Entries in fields replace
    // defaults of the same name, as when a test passes userId "principal-1" to make the chat
    // someone else's.
    void store(const QString& id, const QString& school, DocumentMap fields = {}) const {
        DocumentMap data{
            {"schoolId", school},
            {"userId", "teacher-1"},
            {"title", "Chat " + id},
            {"lastUpdated", Timestamp::fromDateTime(assistantTime(1))},
            {"messages", DocumentList{DocumentMap{{"id", "m-1"},
                                                  {"role", "user"},
                                                  {"content", "Hello"},
                                                  {"timestamp", Timestamp::fromDateTime(assistantTime(0))}}}}};
        for (const auto& field : fields)
            data.set(field.name, field.value);
        ASSERT_TRUE(service().collection(collections::aiConversations).doc(id).set(data));
    }
};

TEST_P(AiAssistantRepositoryTest, ListsTheSchoolsConversationsWithTheirMessages) {
    store("conv_1", "school-a");
    store("conv_2", "school-b");
    const auto list = repository_->getConversations();
    ASSERT_TRUE(list) << list.failure().message.toStdString();
    ASSERT_EQ(list->size(), 1u);
    const AiConversation expected{
        .id = "conv_1",
        .title = "Chat conv_1",
        .lastUpdated = assistantTime(1),
        .messages = {AiMessage{.id = "m-1", .role = "user", .content = "Hello", .timestamp = assistantTime(0)}}};
    EXPECT_EQ(list->front(), expected);
    // Equal conversations must hash alike, or hashed containers would lose them.
    EXPECT_EQ(qHash(list->front()), qHash(expected));
    EXPECT_TRUE(aiConversationText(expected).startsWith("AiConversation(id: conv_1, title: Chat conv_1, lastUpdated: "
                                                        "2026-06-01T09:01:00.000, messages: [AiMessage(id: m-1"));
    // The JSON form must carry every compared field, since the conversation read back has to equal
    // the one written.
    const auto json = aiConversationToJson(expected);
    EXPECT_EQ(aiConversationFromJson(json).value(), expected);
}

// conv_2 has no lastUpdated. The readable conv_1 is not returned on its own: the list fails as a
// whole, and the message names the field.
TEST_P(AiAssistantRepositoryTest, AConversationWithoutItsTimeFailsTheWholeList) {
    store("conv_1", "school-a");
    ASSERT_TRUE(service()
                    .collection(collections::aiConversations)
                    .doc("conv_2")
                    .set({{"schoolId", "school-a"}, {"userId", "teacher-1"}, {"title", "x"}}));
    const auto list = repository_->getConversations();
    ASSERT_FALSE(list);
    EXPECT_EQ(list.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(list.failure().message.contains("lastUpdated")) << list.failure().message.toStdString();
}

// The leading spaces survive in both the stored message and the reply, so the text is not trimmed.
// The conversation grows from one message to three: the greeting, the question and the answer. The
// extra second gives the answer a later timestamp than its question, while lastUpdated takes the
// fixture's 09:30.
TEST_P(AiAssistantRepositoryTest, ASendStoresTheMessageAndTheReplyOneSecondLater) {
    store("conv_9", "school-a");
    const auto reply = repository_->sendMessage("conv_9", "  When is PE?");
    ASSERT_TRUE(reply) << reply.failure().message.toStdString();
    EXPECT_EQ(reply->content, "[AI Simulated Response] I have received your query about:   When is PE?");
    const auto list = repository_->getConversations();
    ASSERT_TRUE(list);
    const auto& messages = list->front().messages;
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].content, "  When is PE?");
    EXPECT_EQ(messages[1].role, "user");
    EXPECT_EQ(messages[2], *reply);
    EXPECT_EQ(messages[1].timestamp.secsTo(messages[2].timestamp), 1);
    EXPECT_EQ(list->front().lastUpdated, assistantTime(30));
}

// A conversation of another school and one that does not exist give the same failure, so the
// answer does not reveal which ids are in use elsewhere.
TEST_P(AiAssistantRepositoryTest, AConversationOfAnotherSchoolOrNoneIsNotFound) {
    store("theirs", "school-b");
    const DocumentMap before = service().collection(collections::aiConversations).doc("theirs").get()->data();
    EXPECT_EQ(repository_->sendMessage("theirs", "Hi").failure(), GenericFailure("Conversation not found"));
    EXPECT_EQ(repository_->sendMessage("missing", "Hi").failure(), GenericFailure("Conversation not found"));
    EXPECT_EQ(service().collection(collections::aiConversations).doc("theirs").get()->data(), before);

    // The operator has no school. If that were turned into an empty string and used as a filter,
    // this document with an empty schoolId would match.
    store("blank", "");
    signIn(testing::registerUser(UserRole::superAdmin, "root-1", std::nullopt));
    const auto list = repository_->getConversations();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty()) << "no school in effect lists nothing";
}

// Sharing a school is not enough: the conversation belongs to the member in its userId, and even
// the school's administrator gets an empty list and "Conversation not found".
TEST_P(AiAssistantRepositoryTest, AnotherMembersConversationIsNeitherListedNorAnswered) {
    store("mine", "school-a");
    store("principals", "school-a", {{"userId", "principal-1"}});
    const DocumentMap before = service().collection(collections::aiConversations).doc("principals").get()->data();
    for (const AppUser& member :
         {testing::registerUser(UserRole::teacher, "teacher-1"), testing::registerUser(UserRole::parent, "parent-1"),
          testing::registerUser(UserRole::schoolAdmin, "admin-a")}) {
        signIn(member);
        const auto list = repository_->getConversations();
        ASSERT_TRUE(list) << list.failure().message.toStdString();
        for (const AiConversation& conversation : *list)
            EXPECT_EQ(conversation.id, "mine") << member.uid.toStdString();
        EXPECT_EQ(list->size(), member.uid == "teacher-1" ? 1u : 0u) << member.uid.toStdString();
        EXPECT_EQ(repository_->sendMessage("principals", "Hi").failure(), GenericFailure("Conversation not found"))
            << member.uid.toStdString();
    }
    // Compared once after the loop, so a write by any of the three members would show here.
    EXPECT_EQ(service().collection(collections::aiConversations).doc("principals").get()->data(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, AiAssistantRepositoryTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
