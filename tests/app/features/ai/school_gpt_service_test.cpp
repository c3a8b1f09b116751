/*
 * Runs the chat service against several database backends, with a scripted provider and a clock
 * moved by hand, then reads back the stored conversations and usage events. The service gets the
 * database as the signed-in caller sees it, while setup and checks use the platform's view, so
 * that documents refused to the caller can still be examined. A send is started, the scheduler is
 * advanced until the listener hears the end, and a shared run object keeps what came out. The
 * tests follow a send through limits, cancelling, provider errors and ownership.
 */
#include "app/features/ai/data/school_gpt_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_quota_service.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"

#include "support/event_loop.h"
#include "support/register_cloud_fixture.h"
#include "support/scripted_ai_provider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

// A fixed moment, so that stored times and the daily count do not depend on when the tests run.
QDateTime schoolGptNow() {
    return QDateTime(QDate(2026, 6, 1), QTime(10, 0));
}

// The desk of whoever the fixture signs in: the database as that caller and the school in effect.
struct SchoolGptDesk {
    SchoolGptDesk(DocumentDatabase documents, RegisterAccessSources access)
        : documents(std::move(documents)), access(std::move(access)) {}
    DocumentDatabase documents;
    RegisterAccessSources access;
};

// What a send gave out.
struct SchoolGptRun {
    QStringList pieces;
    // Set by the listener's end call, so it stays false for a send that was cancelled.
    bool ended = false;
    // Holds only what the end call passes on. Refusals and provider errors arrive as text in the
    // pieces and leave this empty.
    std::optional<Failure> failure;
    // Kept with the run so that a test can cancel the send in mid-stream.
    Subscription subscription;
    QString text() const { return pieces.join(QString()); }
};

class SchoolGptServiceTest : public testing::RegisterCloudFixture<SchoolGptDesk> {
protected:
    SchoolGptServiceTest() : RegisterCloudFixture(Timestamp::fromDateTime(schoolGptNow())) {}

    // A skip raised inside a helper leaves only the helper, so IsSkipped is asked here before the
    // backend is set up. Signing in comes last because it needs the fixture that the base class
    // prepares.
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        RegisterCloudFixture::SetUp();
        signIn(teacher_);
    }

    // Builds a new service for each call, over the same database, clock and registry. What a test
    // expects to carry over from one call to the next, such as the daily count, therefore can't
    // rest on a member of one service object.
    SchoolGptService service() const {
        const DocumentDatabase& documents = repository_->documents;
        // The caller's view of the database, so the service works under the access rules of
        // whoever is signed in.
        auto usage = std::make_shared<AiUsageAnalyticsService>(documents, clock_);
        return SchoolGptService(
            documents,
            SchoolGptDependencies{.settings = std::make_shared<AiSettingsRepository>(documents),
                                  .prompts = std::make_shared<AiPromptRepository>(documents),
                                  .usage = usage,
                                  .quota = std::make_shared<AiQuotaService>(documents, usage, clock_),
                                  .registry = registry_,
                                  .clock = &clock_},
            repository_->access);
    }

    // Starts a send and collects what it gives out; `finish` runs it to its end.
    std::shared_ptr<SchoolGptRun> start(const QString& conversationId, const QString& message) const {
        // Shared with both callbacks, so they have a valid place to write to even if the test
        // drops its own pointer.
        auto run = std::make_shared<SchoolGptRun>();
        // The service is a temporary that is gone after this statement, while the send goes on; it
        // must not need the service object to stay alive.
        run->subscription =
            service().sendMessageStreaming(conversationId, *user_, message,
                                           AiTextStreamListener{[run](const QString& piece) { run->pieces << piece; },
                                                                [run](const std::optional<Failure>& failure) {
                                                                    run->ended = true;
                                                                    run->failure = failure;
                                                                }});
        return run;
    }
    std::shared_ptr<SchoolGptRun> send(const QString& conversationId, const QString& message) {
        auto run = start(conversationId, message);
        // Each round moves the scheduler by one pause of the script, which lets the reply go on,
        // while the event loop handles the rest. A failed wait is reported but the run is still
        // returned, perhaps unfinished.
        EXPECT_TRUE(testing::processEventsUntil([&] {
            scheduler_.advance(script_->pause);
            return run->ended;
        }));
        return run;
    }

    // A missing document gives an empty map, which is how a test sees that nothing was written.
    DocumentMap stored(const QString& id) const {
        const auto read = platformView().collection(collections::schoolGptConversations).doc(id).get();
        EXPECT_TRUE(read);
        return read && read->exists() ? read->data() : DocumentMap{};
    }
    // The service() of this class hides the one of the base class, so the base has to be named.
    DocumentDatabase platformView() const { return RegisterCloudFixture::service(); }
    std::vector<DocumentMap> storedMessages(const QString& id) const {
        std::vector<DocumentMap> messages;
        // Held in a variable so that the value outlives the loop over its list; the map it was
        // taken from is already gone.
        const DocumentValue list = stored(id).value("messages");
        for (const DocumentValue& message : list.toList())
            messages.push_back(message.toMap());
        return messages;
    }
    // Returns the events of the whole collection, whoever caused them, so the sizes also show that
    // no extra event was logged.
    std::vector<DocumentMap> usageEvents() const {
        std::vector<DocumentMap> events;
        const auto read = platformView().collection(collections::aiUsageEvents).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& event : read.value())
                events.push_back(event.data());
        return events;
    }
    // Writes without the merge option, so a test names all the settings it needs in one call. The
    // school is added here.
    void setSettings(DocumentMap fields) const {
        fields.set("schoolId", "school-a");
        ASSERT_TRUE(platformView().collection(collections::aiSettings).doc("school-a").set(fields));
    }
    // Stores a conversation of any owner directly, past the service. Message i has the text
    // "message i" and a time i seconds after the start; even numbers are the user's and odd ones
    // the assistant's.
    QString storeConversation(const QString& id, const QString& owner, int messages = 0) const {
        DocumentList list;
        for (int i = 0; i < messages; ++i)
            list.push_back(DocumentMap{{"id", QString::number(i)},
                                       {"role", i % 2 ? "assistant" : "user"},
                                       {"content", QStringLiteral("message %1").arg(i)},
                                       {"timestamp", Timestamp::fromDateTime(schoolGptNow().addSecs(i))}});
        EXPECT_TRUE(platformView()
                        .collection(collections::schoolGptConversations)
                        .doc(id)
                        .set({{"title", "Stored"},
                              {"userId", owner},
                              {"schoolId", "school-a"},
                              {"rolePersona", "teacher"},
                              {"messages", list},
                              {"pinned", false},
                              {"deleted", false},
                              {"updatedAt", Timestamp::fromDateTime(schoolGptNow())}}));
        return id;
    }

    ManualClock clock_{schoolGptNow()};
    ManualDelayScheduler scheduler_;
    // The reply used unless a test changes it: two pieces, then a closing chunk with 12 prompt and
    // 30 completion tokens. It is shared with the provider, so changes made in a test body still
    // take effect.
    std::shared_ptr<testing::AiScript> script_ = std::make_shared<testing::AiScript>(testing::AiScript{
        .pieces = {"Hello", " there"}, .closing = {.done = true, .promptTokens = 12, .completionTokens = 30}});
    // Must stay below the script and the scheduler, because members are initialised in the order
    // of declaration and this one uses both.
    std::shared_ptr<AiProviderRegistry> registry_ = testing::scriptedAiRegistry(script_, scheduler_);
    const AppUser teacher_ = testing::registerUser(UserRole::teacher, "teacher-1");
    const AppUser colleague_ = testing::registerUser(UserRole::teacher, "teacher-2");
};

TEST_P(SchoolGptServiceTest, AFirstSendRenamesTheNewChatStoresBothMessagesAndLogsOneSimulatedEvent) {
    const auto created = service().createConversation(teacher_);
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_EQ(stored(*created).value("title"), DocumentValue("New chat"));
    // A new chat stores an empty list, not a list with a greeting in it.
    EXPECT_EQ(stored(*created).value("messages"), DocumentValue(DocumentList{}));

    const auto run = send(*created, "Plan a science fair");
    EXPECT_EQ(run->pieces, QStringList({"Hello", " there"}));
    EXPECT_FALSE(run->failure);
    const DocumentMap document = stored(*created);
    // The first message has replaced "New chat" as the title.
    EXPECT_EQ(document.value("title"), DocumentValue("Plan a science fair"));
    EXPECT_EQ(document.value("userId"), DocumentValue("teacher-1"));
    EXPECT_EQ(document.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(document.value("rolePersona"), DocumentValue("teacher"));
    const auto messages = storedMessages(*created);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].value("role"), DocumentValue("user"));
    EXPECT_EQ(messages[0].value("content"), DocumentValue("Plan a science fair"));
    EXPECT_EQ(messages[1].value("role"), DocumentValue("assistant"));
    EXPECT_EQ(messages[1].value("content"), DocumentValue("Hello there"));
    // Fixes the exact set of stored fields and their order.
    EXPECT_EQ(messages[0].keys(), QStringList({"id", "role", "content", "timestamp"}));
    EXPECT_NE(messages[0].value("id"), messages[1].value("id"));

    ASSERT_EQ(script_->requests.size(), 1u);
    const AiCompletionRequest& request = script_->requests[0];
    // The new message goes to the provider once: it is stored by the send and must not come back a
    // second time as history.
    EXPECT_EQ(request.turns, std::vector<AiChatTurn>({{"user", "Plan a science fair"}}));
    // The request carries the persona as "Teacher", while the document stores "teacher".
    EXPECT_EQ(request.metadata.value("persona").toString(), "Teacher");
    EXPECT_EQ(request.metadata.value("schoolId").toString(), "school-a");
    EXPECT_FALSE(request.systemPrompt.isEmpty());

    const auto events = usageEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("feature"), DocumentValue("school_gpt"));
    EXPECT_EQ(events[0].value("providerId"), DocumentValue("mock"));
    EXPECT_EQ(events[0].value("promptTokens"), DocumentValue(12));
    EXPECT_EQ(events[0].value("completionTokens"), DocumentValue(30));
    EXPECT_EQ(events[0].value("success"), DocumentValue(true));
    // The scripted provider is not configured here, so its event counts as simulated and costs
    // nothing, although tokens are recorded.
    EXPECT_EQ(events[0].value("simulated"), DocumentValue(true));
    EXPECT_EQ(events[0].value("estimatedCostUsd").toNumber(), 0.0);
    EXPECT_EQ(events[0].value("userId"), DocumentValue("teacher-1"));
}

TEST_P(SchoolGptServiceTest, AConfiguredProviderOfTheSettingsIsNotSimulatedAndCostsItsRate) {
    script_->id = AiProviderId::openAi;
    script_->configured = true;
    setSettings({{"providerId", "openAi"}, {"model", "gpt-test"}});
    // No conversation "fresh" was created before; sending to an unused id creates it.
    const auto run = send("fresh", "Hi");
    EXPECT_EQ(run->text(), "Hello there");
    const auto events = usageEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("providerId"), DocumentValue("openAi"));
    EXPECT_EQ(events[0].value("model"), DocumentValue("gpt-test"));
    EXPECT_EQ(events[0].value("simulated"), DocumentValue(false));
    // The stored number is turned back into a UsdCost, so both sides are compared in the same
    // unit. 12 and 30 are the token counts of the script's closing chunk.
    EXPECT_EQ(UsdCost::fromDollars(events[0].value("estimatedCostUsd").toNumber()),
              estimateAiCostUsd(12, 30, "openAi"));
}

TEST_P(SchoolGptServiceTest, ATitleKeepsFortyEightCharactersAndCutsALongerMessage) {
    const QString exact(48, QLatin1Char('a'));
    send("exact", exact);
    EXPECT_EQ(stored("exact").value("title"), DocumentValue(exact));
    // With 49 characters the title becomes the first 48 and an ellipsis, so the stored title is
    // itself 49 characters long.
    const QString longer = exact + QLatin1Char('b');
    send("longer", longer);
    EXPECT_EQ(stored("longer").value("title"), DocumentValue(exact + QChar(0x2026)));
}

TEST_P(SchoolGptServiceTest, AQuotaRefusalIsOnePieceAndWritesNothing) {
    setSettings({{"dailyRequestLimit", 1}});
    // Uses up the only request of the day.
    send("first", "Hi");
    const auto run = send("refused", "Hi");
    ASSERT_EQ(run->pieces.size(), 1);
    EXPECT_TRUE(run->pieces[0].startsWith("Daily AI request limit reached (1 / 1)"));
    // A refusal is an ordinary reply to the listener: one piece of text and an end without a
    // failure.
    EXPECT_FALSE(run->failure);
    EXPECT_TRUE(stored("refused").isEmpty());
    EXPECT_EQ(usageEvents().size(), 1u);
    // The provider saw the first send only, so the limit is checked before it is asked.
    EXPECT_EQ(script_->requests.size(), 1u);
}

TEST_P(SchoolGptServiceTest, TenSendsStartedAtOnceAtALimitOfThreeAnswerThree) {
    setSettings({{"dailyRequestLimit", 3}});
    std::vector<std::shared_ptr<SchoolGptRun>> runs;
    // All ten are started before the loop below runs them, so they compete for three places. Each
    // has its own conversation, which leaves the daily count as what they share. Checking the
    // count and raising it in separate steps could let more than three through.
    for (int i = 0; i < 10; ++i)
        runs.push_back(start(QStringLiteral("chat-%1").arg(i), "Hi"));
    ASSERT_TRUE(testing::processEventsUntil([&] {
        scheduler_.advance(script_->pause);
        return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run->ended; });
    }));
    int answered = 0;
    int refused = 0;
    for (const auto& run : runs) {
        EXPECT_FALSE(run->failure);
        // A run with any other text raises neither counter, so 3 and 7 together account for all
        // ten.
        if (run->text() == "Hello there") ++answered;
        if (run->text() == "Daily AI request limit reached (3 / 3). Try again tomorrow or raise limits in AI Settings.")
            ++refused;
    }
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(script_->requests.size(), 3u) << "a refused send reaches no provider";
}

TEST_P(SchoolGptServiceTest, ACancelledOrUnloggedSendKeepsItsPlaceInTheDaysCount) {
    setSettings({{"dailyRequestLimit", 2}, {"loggingEnabled", false}});
    // Three pieces leave some of the reply outstanding when the send is cancelled after the first.
    script_->pieces = {"one", "two", "three"};
    auto cut = start("cut", "Hi");
    ASSERT_TRUE(testing::processEventsUntil([&] {
        scheduler_.advance(script_->pause);
        return !cut->pieces.isEmpty();
    }));
    // The cancelled send has taken the first of the two places and does not give it back.
    cut->subscription.cancel();
    send("unlogged", "Hi");
    // With no event stored, the count that refuses the third send can't come from the usage
    // events.
    EXPECT_TRUE(usageEvents().empty()) << "logging is off";
    const auto refused = send("third", "Hi");
    EXPECT_EQ(refused->text(),
              "Daily AI request limit reached (2 / 2). Try again tomorrow or raise limits in AI Settings.");
}

TEST_P(SchoolGptServiceTest, ASendPassesTheLatestTwentyStoredMessagesInOrderThenTheNewOne) {
    // Messages 0 to 24 are stored. The latest twenty are 5 to 24, so turn i holds message i + 5,
    // and turn 0 is the assistant's because 5 is odd.
    storeConversation("long", "teacher-1", 25);
    send("long", "Next");
    ASSERT_EQ(script_->requests.size(), 1u);
    const auto& turns = script_->requests[0].turns;
    ASSERT_EQ(turns.size(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(turns[static_cast<std::size_t>(i)].content, QStringLiteral("message %1").arg(i + 5));
    EXPECT_EQ(turns[0].role, "assistant");
    EXPECT_EQ(turns.back(), (AiChatTurn{"user", "Next"}));
    // The limit of twenty applies to the request only: the document keeps its 25 messages and
    // gains the new one and its reply.
    EXPECT_EQ(storedMessages("long").size(), 27u);
}

TEST_P(SchoolGptServiceTest, AFailedReplyIsStoredAfterItsPiecesAndLoggedAsAFailure) {
    struct Case {
        const char* name;
        bool streaming;
        QString expected;
    };
    // Sets an error for both ways of replying; the streaming setting of each case decides which
    // one is met.
    script_->result = AiCompletionResult{.error = QString("OpenAI HTTP 429: rate limited")};
    script_->closing = AiCompletionChunk{.text = "Gemini error", .done = true, .promptTokens = 3};
    // In the streamed case the pieces already given stay, and the error text follows them with no
    // separator.
    for (const Case& c : {Case{"whole", false, "Error: OpenAI HTTP 429: rate limited"},
                          Case{"streamed", true, "Hello thereError: Gemini error"}}) {
        setSettings({{"streaming", c.streaming}});
        const QString id = QString::fromUtf8(c.name);
        const auto run = send(id, "Hi");
        EXPECT_EQ(run->text(), c.expected) << c.name;
        // The error reached the listener as text, so the end call carries no failure.
        EXPECT_FALSE(run->failure) << c.name;
        const auto messages = storedMessages(id);
        ASSERT_EQ(messages.size(), 2u) << c.name;
        EXPECT_EQ(messages[1].value("content"), DocumentValue(c.expected)) << c.name;
    }
    const auto events = usageEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const DocumentMap& event : events)
        EXPECT_EQ(event.value("success"), DocumentValue(false));
}

TEST_P(SchoolGptServiceTest, CancellingMidStreamStoresNoReplyAndLogsNothing) {
    script_->pieces = {"one", "two", "three"};
    auto run = start("cut", "Hi");
    ASSERT_TRUE(testing::processEventsUntil([&] {
        scheduler_.advance(script_->pause);
        return !run->pieces.isEmpty();
    }));
    // If the send had already ended, cancelling it would prove nothing.
    ASSERT_FALSE(run->ended);
    const QStringList seen = run->pieces;
    run->subscription.cancel();
    // Five pauses are more than the two remaining pieces, so a piece that still got through would
    // show up.
    for (int i = 0; i < 5; ++i)
        scheduler_.advance(script_->pause);
    testing::drainEvents();
    EXPECT_EQ(run->pieces, seen);
    EXPECT_FALSE(run->ended);
    // The user's message is stored before the reply is complete, so it stays after the cancel.
    EXPECT_EQ(storedMessages("cut").size(), 1u) << "the user's message only";
    EXPECT_TRUE(usageEvents().empty());
}

TEST_P(SchoolGptServiceTest, PinSoftDeleteAndExportTakeTheCallersOwnConversation) {
    storeConversation("mine", "teacher-1");
    ASSERT_TRUE(service().pin("mine", teacher_, true));
    ASSERT_TRUE(service().softDelete("mine", teacher_));
    EXPECT_EQ(stored("mine").value("pinned"), DocumentValue(true));
    EXPECT_EQ(stored("mine").value("deleted"), DocumentValue(true));
    // A soft delete only sets a flag, so the conversation can still be exported. With no messages
    // the export is just the heading and a blank line.
    const auto exported = service().exportMarkdown("mine", teacher_);
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, "# Stored\n\n");
    // A new message clears the flag and brings the conversation back.
    send("mine", "Back again");
    EXPECT_EQ(stored("mine").value("deleted"), DocumentValue(false));
}

TEST_P(SchoolGptServiceTest, AnotherUsersConversationIsRefusedByTheServiceAndByTheRules) {
    storeConversation("theirs", "teacher-2", 2);
    const DocumentMap before = stored("theirs");
    // Another user's conversation gives the same failure as an id with no document, which the
    // "missing" check below confirms.
    for (const auto& failure :
         {service().pin("theirs", teacher_, true).failure(), service().softDelete("theirs", teacher_).failure(),
          service().exportMarkdown("theirs", teacher_).failure()})
        EXPECT_EQ(failure, NotFoundFailure("Conversation not found"));
    EXPECT_EQ(service().pin("missing", teacher_, true).failure(), NotFoundFailure("Conversation not found"));
    // A send reports the refusal as a piece of text, unlike the calls above, which return a
    // failure.
    const auto run = send("theirs", "Take over");
    EXPECT_EQ(run->pieces, QStringList({"Conversation not found"}));
    EXPECT_TRUE(script_->requests.empty());
    EXPECT_EQ(stored("theirs"), before) << "nothing written";
    EXPECT_TRUE(usageEvents().empty());

    // Goes past the service with the caller's own database view, so that the access rules alone
    // have to refuse.
    const DocumentReference theirs =
        repository_->documents.collection(collections::schoolGptConversations).doc("theirs");
    const auto read = theirs.get();
    // Accepts either a failed read or a document reported as absent.
    EXPECT_TRUE(!read || !read->exists());
    EXPECT_FALSE(theirs.update({{"pinned", true}}));
    // Tries to take the conversation over by merging in a new owner.
    EXPECT_FALSE(theirs.set({{"userId", "teacher-1"}}, SetOptions::merged()));
    EXPECT_EQ(stored("theirs"), before);
}

TEST_P(SchoolGptServiceTest, TheSuperAdministratorsConversationNamesNoSchool) {
    // Replaces the teacher signed in by SetUp, so service() and user_ now stand for an
    // administrator without a school.
    signIn(testing::registerUser(UserRole::superAdmin, "root-1", std::nullopt));
    const auto created = service().createConversation(*user_);
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_EQ(stored(*created).value("schoolId"), DocumentValue(nullptr));
    EXPECT_EQ(stored(*created).value("rolePersona"), DocumentValue("superadmin"));
}

// Runs each test above once for each backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, SchoolGptServiceTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
