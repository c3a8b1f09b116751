/*
 * Tests the live OpenAI and Gemini providers against a local HTTP server that replies from a
 * script. Each test scripts an answer for a path, builds a provider aimed at the server, runs a
 * completion or a stream through the event loop, and then looks at both the result and the request
 * the server received. Network waits use real time, while the pacing of streamed chunks runs on a
 * scheduler that moves only when a test advances it. Failures are expected as error text in the
 * result, without the key.
 */
#include "app/features/ai/data/live_ai_provider.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/utils/json.h"
#include "app/features/ai/data/ai_completion_text.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/fake_http_server.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using Fake = testing::FakeHttpServer;
using Service = LiveAiProvider::Service;

const QString openAiTestKey = QStringLiteral("sk-test-openai");
// The plus sign is deliberate: it has to be escaped in a query, which the Gemini request test
// checks.
const QString geminiTestKey = QStringLiteral("AIza-test+secret");
const QString openAiPath = QStringLiteral("/v1/chat/completions");
// The model name in this path must match the one in request(), or the scripted reply would not be
// found.
const QString geminiPath = QStringLiteral("/v1beta/models/gemini-1.5-flash:generateContent");

class LiveAiProviderTest : public ::testing::Test {
protected:
    // The key follows from the service, and an empty base stands for the local server. The pacing
    // function gives 0 on each call, so the timing of chunks does not vary between runs.
    std::unique_ptr<LiveAiProvider>
    provider(Service service, std::chrono::milliseconds timeout = std::chrono::seconds(90), const QUrl& base = {}) {
        return std::make_unique<LiveAiProvider>(service, service == Service::openAi ? openAiTestKey : geminiTestKey,
                                                AiLiveEndpoint{base.isEmpty() ? server_.baseUrl() : base, timeout},
                                                AiStreamPacing{scheduler_, [](int) { return 0; }});
    }
    // The model is a Gemini one even when OpenAI is asked; it is simply passed on, so the OpenAI
    // body below carries that name too.
    static AiCompletionRequest request(std::vector<AiChatTurn> turns = {}) {
        return {.turns = std::move(turns),
                .systemPrompt = "Be brief.",
                .model = "gemini-1.5-flash",
                .temperature = 0.5,
                .maxTokens = 256};
    }
    // A request that does not finish within ten seconds fails the test and gives an empty result,
    // because taking the result of an unfinished future would block for good.
    AiCompletionResult completed(LiveAiProvider& live, const AiCompletionRequest& asked) {
        QFuture<AiCompletionResult> future = live.complete(asked);
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return future.isFinished(); }, std::chrono::seconds(10)));
        return future.isFinished() ? future.result() : AiCompletionResult{};
    }
    // Collects chunks until one is marked done. The subscription is kept for the whole wait, since
    // dropping it cancels the stream, and it is declared after the chunks it writes to so that it
    // ends before them.
    std::vector<AiCompletionChunk> streamed(LiveAiProvider& live, const AiCompletionRequest& asked) {
        std::vector<AiCompletionChunk> chunks;
        const Subscription stream =
            live.streamComplete(asked, [&](const AiCompletionChunk& c) { chunks.push_back(c); });
        EXPECT_TRUE(testing::waitForEventsUntil(
            [&] {
                // Nothing else moves the scheduler, so without this step the chunks after a pause
                // would not come. One second is added on each check.
                scheduler_->advance(std::chrono::seconds(1));
                return !chunks.empty() && chunks.back().done;
            },
            std::chrono::seconds(10)));
        return chunks;
    }

    Fake server_;
    // Shared with each provider made by the fixture, so advancing it here moves the provider's
    // pacing.
    std::shared_ptr<ManualDelayScheduler> scheduler_ = std::make_shared<ManualDelayScheduler>();
};

TEST_F(LiveAiProviderTest, SendsTheExactOpenAiRequestAndReadsItsReply) {
    server_.script(openAiPath, {.body = R"({"choices":[{"message":{"content":"Two absent."}}],
                                           "usage":{"prompt_tokens":11,"completion_tokens":3}})"});
    auto live = provider(Service::openAi);
    const AiCompletionResult result = completed(*live, request());
    EXPECT_EQ(result, (AiCompletionResult{.content = "Two absent.", .promptTokens = 11, .completionTokens = 3}));
    ASSERT_EQ(server_.requests().size(), 1u);
    const Fake::Request& sent = server_.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, openAiPath.toUtf8());
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer " + openAiTestKey.toUtf8());
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    // Parsing both sides leaves spacing out of the comparison. With no turns given, the body holds
    // the system message alone.
    EXPECT_EQ(Json::parse(sent.body.toStdString()),
              Json::parse(R"({"model":"gemini-1.5-flash","messages":[{"role":"system","content":"Be brief."}],
                              "temperature":0.5,"max_tokens":256})"));
}

TEST_F(LiveAiProviderTest, SendsTheKeyOnlyInGeminisQueryAndJoinsTheParts) {
    // The empty object between the two texts has to be skipped without breaking the join. The
    // reply also has no usage counts, which forces the estimates checked below.
    server_.script(geminiPath,
                   {.body = R"({"candidates":[{"content":{"parts":[{"text":"Hi "},{},{"text":"there"}]}}]})"});
    auto live = provider(Service::gemini);
    // The middle turn is by the assistant, a role that Gemini's body calls "model".
    const AiCompletionRequest asked = request({{"user", "Hello?"}, {"assistant", "Yes"}, {"user", "More"}});
    const AiCompletionResult result = completed(*live, asked);
    EXPECT_EQ(result.content, QStringLiteral("Hi there"));
    EXPECT_EQ(result.promptTokens, estimateAiTokens(aiPromptText(asked)));
    // The estimate for the eight characters of "Hi there" is 2.
    EXPECT_EQ(result.completionTokens, 2);
    ASSERT_EQ(server_.requests().size(), 1u);
    const Fake::Request& sent = server_.requests()[0];
    // The plus must arrive as %2B, since a bare plus in a query is commonly read as a space and
    // would change the key.
    EXPECT_EQ(sent.target, geminiPath.toUtf8() + "?key=AIza-test%2Bsecret");
    EXPECT_FALSE(sent.headers.contains("authorization"));
    // Comparing the dumped text, not the parsed values, leaves no doubt that the order of members
    // counts as well.
    EXPECT_EQ(Json::parse(sent.body.toStdString()).dump(),
              Json::parse(R"({"systemInstruction":{"parts":[{"text":"Be brief."}]},
                              "contents":[{"role":"user","parts":[{"text":"Hello?"}]},
                                          {"role":"model","parts":[{"text":"Yes"}]},
                                          {"role":"user","parts":[{"text":"More"}]}],
                              "generationConfig":{"temperature":0.5,"maxOutputTokens":256}})")
                  .dump());

    server_.script(geminiPath, {.body = R"({"candidates":[{"content":{"parts":[{"text":"ok"}]}}]})"});
    (void)completed(*live, request());
    // A request without turns still gets a user turn, "Hello", so the contents list is not empty.
    // OpenAI is sent no such turn.
    EXPECT_EQ(Json::parse(server_.requests().back().body.toStdString())["contents"],
              Json::parse(R"([{"role":"user","parts":[{"text":"Hello"}]}])"));
}

TEST_F(LiveAiProviderTest, TurnsEveryFailedAnswerIntoAnErrorWithoutTheKey) {
    struct Case {
        const char* name;
        Service service;
        Fake::Reply reply;
        QString error;
        // True where the answer was a readable object that merely held no reply: the prompt is
        // then counted by estimate. HTTP errors and unreadable bodies count 0 tokens.
        bool estimatesPrompt;
    };
    const QString key = geminiTestKey;
    // The first case needs its charset: the byte E9 is an accented e in ISO-8859-1 but is not
    // valid UTF-8 where it stands. The last one has the server repeat the key, which must come out
    // as three asterisks.
    for (const Case& c : {
             Case{"401 with a charset",
                  Service::openAi,
                  {.status = 401, .contentType = "text/plain; charset=iso-8859-1", .body = "Cl\xe9 refus\xe9"},
                  QStringLiteral("OpenAI HTTP 401: Clé refusé"),
                  false},
             Case{"200 without choices",
                  Service::openAi,
                  {.body = R"({"usage":{}})"},
                  QStringLiteral("Empty OpenAI response"),
                  true},
             Case{"200 without candidates",
                  Service::gemini,
                  {.body = R"({})"},
                  QStringLiteral("Empty Gemini response"),
                  true},
             Case{"a body that is no object",
                  Service::openAi,
                  {.body = "[1,2]"},
                  QStringLiteral("OpenAI response is not a JSON object"),
                  false},
             Case{"a choices member of another type",
                  Service::openAi,
                  {.body = R"({"choices":"x"})"},
                  QStringLiteral("OpenAI response unreadable: \"choices\" is not a list"),
                  false},
             Case{"Gemini's error naming the key",
                  Service::gemini,
                  {.status = 400, .body = ("API key " + key + " not valid").toUtf8()},
                  QStringLiteral("Gemini HTTP 400: API key *** not valid"),
                  false},
         }) {
        server_.script(c.service == Service::openAi ? openAiPath : geminiPath, c.reply);
        auto live = provider(c.service);
        testing::ConsoleCapture console;
        const AiCompletionResult result = completed(*live, request());
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_TRUE(result.content.isEmpty()) << c.name;
        EXPECT_EQ(result.promptTokens, c.estimatesPrompt ? estimateAiTokens(aiPromptText(request())) : 0) << c.name;
        EXPECT_EQ(result.completionTokens, 0) << c.name;
        // Both keys are looked for in each case, whichever service was asked.
        EXPECT_TRUE(console.matching(key).isEmpty() && console.matching(openAiTestKey).isEmpty()) << c.name;

        // The same provider is asked again as a stream. A failure arrives as one chunk that holds
        // the error text and closes the stream at once.
        const std::vector<AiCompletionChunk> chunks = streamed(*live, request());
        ASSERT_EQ(chunks.size(), 1u) << c.name;
        EXPECT_EQ(chunks[0].text, c.error) << c.name;
        EXPECT_TRUE(chunks[0].done);
    }
}

TEST_F(LiveAiProviderTest, ReplaysAReplyInSlicesOfTwentyFourThenCloses) {
    // 24 + 24 + 2 = 50 characters, so the slices are 24, 24 and 2 long. With the closing chunk
    // that makes the four expected below.
    const QString reply = QString(24, 'a') + QString(24, 'b') + QStringLiteral("cc");
    server_.script(openAiPath, {.body = QByteArray(R"({"choices":[{"message":{"content":")") + reply.toUtf8() +
                                        R"("}}],"usage":{"prompt_tokens":5,"completion_tokens":9}})"});
    auto live = provider(Service::openAi);
    const std::vector<AiCompletionChunk> chunks = streamed(*live, request());
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].text, QString(24, 'a'));
    EXPECT_EQ(chunks[1].text, QString(24, 'b'));
    EXPECT_EQ(chunks[2].text, QStringLiteral("cc"));
    // The closing chunk has no text of its own and carries the token counts from the reply's
    // usage.
    EXPECT_EQ(chunks[3], (AiCompletionChunk{.done = true, .promptTokens = 5, .completionTokens = 9}));
}

TEST_F(LiveAiProviderTest, RefusesAPlainRemoteAddressAndSendsNothing) {
    // The refusal comes back through the future as an error in the result, so a caller handles it
    // like a failed answer.
    for (Service service : {Service::openAi, Service::gemini}) {
        auto live = provider(service, std::chrono::seconds(90), QUrl("http://ai.example.com"));
        const AiCompletionResult result = completed(*live, request());
        EXPECT_EQ(result.error, service == Service::openAi ? QStringLiteral("OpenAI base address must use HTTPS")
                                                           : QStringLiteral("Gemini base address must use HTTPS"));
    }
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(LiveAiProviderTest, NeverBlocksOnASlowAnswerAndStopsOnCancelTimeLimitOrDrop) {
    // A held reply lets the server take in the request but keeps the answer back until release is
    // called.
    server_.script(openAiPath,
                   {.body = R"({"choices":[{"message":{"content":"late"}}]})", .timing = Fake::Timing::held});
    auto live = provider(Service::openAi);
    QFuture<AiCompletionResult> pending = live->complete(request());
    EXPECT_FALSE(pending.isFinished());
    bool timerRan = false;
    // A timer of zero runs on the next turn of the event loop, so it shows that the pending
    // request leaves the loop free.
    QTimer::singleShot(0, [&] { timerRan = true; });
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return timerRan && server_.requests().size() == 1; },
                                            std::chrono::seconds(10)));
    EXPECT_FALSE(pending.isFinished()) << "the loop turned while the answer was held";
    server_.release();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return pending.isFinished(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pending.result().content, QStringLiteral("late"));

    // Lives outside the block below, because the callback writes to it and the check comes after
    // the stream has been dropped.
    std::vector<AiCompletionChunk> chunks;
    {
        const Subscription stream =
            live->streamComplete(request(), [&](const AiCompletionChunk& c) { chunks.push_back(c); });
        // The request has to be at the server before the block ends, so that the cancel hits a
        // request under way and not one still unsent.
        ASSERT_TRUE(
            testing::waitForEventsUntil([&] { return server_.requests().size() == 2; }, std::chrono::seconds(10)));
    }
    // Leaving the block destroyed the subscription, and the server sees this as a closed
    // connection.
    ASSERT_TRUE(
        testing::waitForEventsUntil([&] { return server_.abandonedConnections() == 1; }, std::chrono::seconds(10)));
    server_.release();
    // The condition is never true, so events run for the full limit. Together with the advance
    // that follows, a late chunk gets every chance to show up.
    testing::processEventsUntil([] { return false; }, 50);
    scheduler_->advance(std::chrono::seconds(1));
    EXPECT_TRUE(chunks.empty()) << "a cancelled stream sends nothing more";

    server_.script(openAiPath, {.timing = Fake::Timing::never});
    // The limit of 200 milliseconds is far below the ten seconds that completed() waits, so the
    // provider has to end the request itself.
    auto limited = provider(Service::openAi, std::chrono::milliseconds(200));
    const AiCompletionResult timedOut = completed(*limited, request());
    ASSERT_TRUE(timedOut.error);
    EXPECT_TRUE(timedOut.error->startsWith(QStringLiteral("OpenAI request failed: "))) << timedOut.error->toStdString();

    auto dropped = provider(Service::openAi);
    QFuture<AiCompletionResult> orphan = dropped->complete(request());
    // The fourth request of this test, after the held, the cancelled and the timed-out one.
    // Waiting for it makes sure the provider is dropped while the answer is outstanding.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return server_.requests().size() == 4; }, std::chrono::seconds(10)));
    dropped.reset();
    // Destroying the provider must still finish the future with an error, or whoever waits on it
    // would wait for good.
    ASSERT_TRUE(testing::processEventsUntil([&] { return orphan.isFinished(); }, 1000));
    EXPECT_EQ(orphan.result().error, QStringLiteral("OpenAI request cancelled: the provider was closed"));
}

} // namespace
} // namespace morvik
