/*
 * Drives the three AI screens as a signed-in teacher would, by filling fields and clicking buttons
 * found by object name or label. A session supplies the store and a provider whose pieces wait for
 * a manual scheduler, so a test can stop between two pieces and look at the half-finished reply.
 * Store updates reach the screens through the event loop, hence the many waits before a check. One
 * test replaces the scripted provider with a live one talking to a local HTTP server, to show that
 * the screen stays usable meanwhile.
 */
#include "app/features/ai/presentation/screens/ai_chat_screen.h"
#include "app/features/ai/presentation/screens/ai_generator_screen.h"
#include "app/features/ai/presentation/screens/school_gpt_screen.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/ai/data/live_ai_provider.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "app/features/ai/presentation/widgets/markdown_lite.h"
#include "app/features/ai/data/ai_collections.h"

#include "document_database/memory_document_database.h"
#include "support/event_loop.h"
#include "support/fake_http_server.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/scripted_ai_provider.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

const AppUser conversationTeacher{
    .uid = QStringLiteral("teacher-1"), .role = UserRole::teacher, .schoolId = QStringLiteral("school-a")};

// A signed-in teacher whose assistant answers from a script paced by a scheduler the test moves on.
class AiConversationSession : public testing::RuledSignedInContainer {
public:
    // Uses the given registry, or the scripted one when there is none. The members below are
    // already initialised when this body runs, so the script and scheduler can be used here, and
    // starting last means the override is known from the outset.
    explicit AiConversationSession(std::shared_ptr<AiProviderRegistry> registry = nullptr)
        : RuledSignedInContainer(conversationTeacher) {
        if (!registry) registry = testing::scriptedAiRegistry(script, scheduler);
        start({aiProviderRegistryProvider.overrideWith([registry](Ref&) { return registry; })});
    }
    // Two pieces and then a closing: a test that has seen both pieces must still advance the
    // scheduler before the reply is finished.
    std::shared_ptr<testing::AiScript> script = std::make_shared<testing::AiScript>(
        testing::AiScript{.pieces = {"Hello", " **there**"}, .closing = {.done = true, .completionTokens = 2}});
    ManualDelayScheduler scheduler;
};

// Collects the raw markdown of the visible bubbles with the given name. The name sits on the
// parent of the markdown view, not on the view itself, and visibility is judged relative to the
// screen, so hidden bubbles are left out.
QStringList shownTexts(const QWidget& screen, const QString& name) {
    QStringList texts;
    for (const MarkdownLiteView* view : screen.findChildren<MarkdownLiteView*>())
        if (view->parentWidget() && view->parentWidget()->objectName() == name && view->isVisibleTo(&screen))
            texts << view->text();
    return texts;
}

bool showsLabel(const QWidget& screen, const QString& text) {
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&screen)) return true;
    return false;
}

// Replaces the whole text of the field and clicks. No events are processed here, so checks placed
// right after it see what the click did by itself.
void typeAndSend(QWidget& screen, const QString& input, const QString& button, const QString& text) {
    screen.findChild<MorvikTextField*>(input)->setText(text);
    screen.findChild<QAbstractButton*>(button)->click();
}

TEST(SchoolGptScreen, AFirstSendCreatesAndSelectsAConversationAndTheReplyGrowsWhileBusy) {
    AiConversationSession session;
    SchoolGptScreen screen(session.container());
    screen.resize(1000, 700);
    screen.show();
    // Waits for the loaded, empty list; otherwise the send could run before the screen knows that
    // there is nothing to select.
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsLabel(screen, "No conversations"); }));
    EXPECT_TRUE(showsLabel(screen, "Start a new Zerevo ZAZ conversation"));

    typeAndSend(screen, "schoolGptMessageInput", "schoolGptSendButton", "  Plan a field trip  ");
    // Nothing has run the event loop since the click, so the new conversation, the busy state and
    // the cleared input must all be in place when the click returns.
    ASSERT_TRUE(screen.selectedId());
    EXPECT_TRUE(screen.isBusy());
    EXPECT_TRUE(screen.findChild<QProgressBar*>("schoolGptBusyBar")->isVisibleTo(&screen));
    EXPECT_EQ(screen.findChild<QProgressBar*>("schoolGptBusyBar")->maximumHeight(), 2);
    EXPECT_FALSE(screen.findChild<QAbstractButton*>("schoolGptSendButton")->isEnabled());
    EXPECT_TRUE(screen.findChild<MorvikTextField*>("schoolGptMessageInput")->text().isEmpty());

    // The provider is reached through the event loop. Until it has scheduled its first piece there
    // is nothing for the scheduler to release.
    ASSERT_TRUE(testing::processEventsUntil([&] { return session.scheduler.pendingCount() > 0; }));
    // The first piece is due at once, so moving on by zero shows "Hello" alone; the second needs a
    // full pause.
    session.scheduler.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(screen.streamingReply()->text(), "Hello");
    EXPECT_TRUE(screen.streamingReply()->isVisibleTo(&screen));
    // A bubble takes at most 55 percent of the width: 550 of 1000 pixels.
    EXPECT_LE(screen.streamingReply()->width(), static_cast<int>(1000 * 0.55));
    session.scheduler.advance(session.script->pause);
    EXPECT_EQ(screen.streamingReply()->text(), "Hello **there**");
    // The view's text holds the raw markdown at once, while its document is laid out later, so
    // this check has to wait. The laid-out text no longer shows the asterisks.
    EXPECT_TRUE(testing::waitForEventsUntil([&] {
        return screen.streamingReply()->document()->toPlainText() == "Hello there";
    })) << "the pieces of a frame are laid out together";
    // Both pieces are in, but the closing is still due, and the reply is not stored before that.
    EXPECT_TRUE(screen.isBusy());

    ASSERT_TRUE(testing::processEventsUntil([&] {
        session.scheduler.advance(session.script->pause);
        return !screen.isBusy();
    }));
    // Both conditions are awaited together: the reply must be shown exactly once, neither twice
    // nor missing, after the change to the stored one.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return !screen.streamingReply()->isVisibleTo(&screen) &&
               shownTexts(screen, "schoolGptReplyBubble") == QStringList{"Hello **there**"};
    })) << "the stored reply takes the streamed one's place";
    // The message was typed with spaces around it and is stored trimmed.
    EXPECT_EQ(shownTexts(screen, "schoolGptUserBubble"), QStringList{"Plan a field trip"});
    EXPECT_FALSE(screen.findChild<QProgressBar*>("schoolGptBusyBar")->isVisibleTo(&screen));
}

TEST(SchoolGptScreen, ABlankMessageIsNotSentAndKeepsItsText) {
    AiConversationSession session;
    SchoolGptScreen screen(session.container());
    screen.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsLabel(screen, "No conversations"); }));
    typeAndSend(screen, "schoolGptMessageInput", "schoolGptSendButton", "   ");
    EXPECT_FALSE(screen.isBusy());
    EXPECT_FALSE(screen.selectedId());
    // Unlike a real send, a refused one leaves the field as it was, down to its three spaces.
    EXPECT_EQ(screen.findChild<MorvikTextField*>("schoolGptMessageInput")->text(), "   ");
}

// Stores an empty conversation owned by the teacher. The minute after nine sets its update time
// and with it its place in the list. A failed ASSERT leaves this helper but not the test that
// called it.
void storeGptConversation(AiConversationSession& session, const QString& id, const QString& title, int minute) {
    ASSERT_TRUE(session.service()
                    .collection(collections::schoolGptConversations)
                    .doc(id)
                    .set({{"title", title},
                          {"userId", conversationTeacher.uid},
                          {"schoolId", "school-a"},
                          {"rolePersona", "teacher"},
                          {"messages", DocumentList{}},
                          {"pinned", false},
                          {"deleted", false},
                          {"updatedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, minute)))}}));
}

// Triggers an entry of a row's menu without opening it. Rows are told apart by their conversation
// id and entries by their data, so the visible wording does not matter.
void chooseRowAction(QWidget& screen, const QString& conversationId, const QString& action) {
    for (QWidget* row : screen.findChildren<QWidget*>("schoolGptConversationRow")) {
        if (row->property("conversationId").toString() != conversationId) continue;
        QMenu* menu = row->findChild<QToolButton*>("schoolGptRowMenu")->menu();
        for (QAction* entry : menu->actions())
            if (entry->data().toString() == action) entry->trigger();
        return;
    }
    // Reached when no row has the id, so that a missing row is reported and not taken for an
    // action without effect.
    ADD_FAILURE() << "no row " << conversationId.toStdString();
}

TEST(SchoolGptScreen, DeletingTheSelectedConversationSelectsTheFirstThatRemainsAndExportCopiesMarkdown) {
    AiConversationSession session;
    storeGptConversation(session, "older", "Older chat", 1);
    storeGptConversation(session, "newer", "Newer chat", 5);
    SchoolGptScreen screen(session.container());
    screen.show();
    // The chat updated at 9:05 comes before the one from 9:01, so it is the one selected at the
    // start.
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen.selectedId() == QStringLiteral("newer"); }));

    // Exports the row that is not selected, which shows that the action works on its own row. The
    // chat has no messages, so the copy is just the heading.
    chooseRowAction(screen, "older", "export");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "# Older chat\n\n");
    EXPECT_EQ(testing::shownSnackMessage(screen), "Conversation copied as Markdown");

    chooseRowAction(screen, "newer", "delete");
    // The selection is cleared at once, and the remaining chat is picked when the changed list
    // arrives through the event loop.
    EXPECT_FALSE(screen.selectedId());
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen.selectedId() == QStringLiteral("older"); }));
    EXPECT_EQ(screen.findChildren<QWidget*>("schoolGptConversationRow").size(), 1);
}

TEST(SchoolGptScreen, AReplyThatCannotBeStoredLeavesBusyKeepsItsPiecesAndShowsTheError) {
    AiConversationSession session;
    storeGptConversation(session, "chat", "Chat", 1);
    SchoolGptScreen screen(session.container());
    screen.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen.selectedId().has_value(); }));
    typeAndSend(screen, "schoolGptMessageInput", "schoolGptSendButton", "Hi");
    // Waits for the first piece, which proves that the message has been sent and the reply has
    // begun.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        session.scheduler.advance(std::chrono::milliseconds(0));
        return screen.streamingReply()->text() == "Hello";
    }));
    // Set up this late on purpose: one failure is available, and an earlier store operation would
    // use it up before the reply is stored.
    session.ruledBackend()->failNextOperations(1, errorCodes::unavailable, "The store is offline");
    ASSERT_TRUE(testing::processEventsUntil([&] {
        session.scheduler.advance(session.script->pause);
        return !screen.isBusy();
    }));
    // The second piece arrived after the failure was set up and is kept as well. With no stored
    // reply to take over, the streamed one stays visible.
    EXPECT_EQ(screen.streamingReply()->text(), "Hello **there**");
    EXPECT_TRUE(screen.streamingReply()->isVisibleTo(&screen));
    EXPECT_TRUE(testing::shownSnackMessage(screen).contains("The store is offline"));
    EXPECT_TRUE(screen.findChild<QAbstractButton*>("schoolGptSendButton")->isEnabled());
}

TEST(SchoolGptScreen, StaysLiveWhileASlowProviderAnswers) {
    testing::FakeHttpServer server;
    // The server receives the request but holds its answer until it is released below, which
    // stands for a slow provider.
    server.script("/v1/chat/completions", {.body = R"({"choices":[{"message":{"content":"Late but sure."}}]})",
                                           .timing = testing::FakeHttpServer::Timing::held});
    // Uses real timers, as the answer comes over a real socket; the pacing function returns 0, so
    // it adds no pause of its own.
    auto scheduler = std::make_shared<QtDelayScheduler>();
    auto registry = std::make_shared<AiProviderRegistry>();
    registry->add(makeOpenAiProvider("sk-test", AiLiveEndpoint{server.baseUrl()},
                                     AiStreamPacing{scheduler, [](int) { return 0; }}));
    AiConversationSession session(registry);
    // Selects the live provider for the school, which has to be stored before the message is sent.
    ASSERT_TRUE(session.service()
                    .collection(collections::aiSettings)
                    .doc("school-a")
                    .set({{"schoolId", "school-a"}, {"providerId", "openAi"}}));
    SchoolGptScreen screen(session.container());
    screen.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsLabel(screen, "No conversations"); }));
    typeAndSend(screen, "schoolGptMessageInput", "schoolGptSendButton", "Are you there?");
    // Once the request has arrived, the answer is known to be outstanding during the checks that
    // follow.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return server.requests().size() == 1; }));

    // A timer that fires while the request is open shows that the event loop is not blocked by it.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return timerRan; }));
    QLineEdit* input = screen.findChild<MorvikTextField*>("schoolGptMessageInput")->lineEdit();
    // Inserts at the cursor and does not replace the text, so the result also shows that sending
    // had emptied the field.
    input->insert("typing on");
    EXPECT_EQ(input->text(), "typing on");
    EXPECT_TRUE(screen.isBusy());
    EXPECT_TRUE(screen.streamingReply()->text().isEmpty());

    server.release();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !screen.isBusy(); }));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return shownTexts(screen, "schoolGptReplyBubble") == QStringList{"Late but sure."}; }));
}

TEST(AiGeneratorScreen, StandsSideBySideFromNineHundredPixelsAndPrintsTheOutput) {
    AiConversationSession session;
    AiGeneratorScreen screen(session.container(), "Exam");
    EXPECT_EQ(screen.contentType(), AiContentType::questionPaper);
    // One pixel below the limit first, then exactly on it. The events are drained after each
    // resize so that the layout is settled before it is checked.
    screen.resize(899, 700);
    screen.show();
    testing::drainEvents();
    EXPECT_FALSE(screen.isSideBySide());
    screen.resize(900, 700);
    testing::drainEvents();
    EXPECT_TRUE(screen.isSideBySide());
    EXPECT_EQ(screen.findChild<ErpEmptyState*>()->title(), "Generated content appears here");

    screen.findChild<QAbstractButton*>("aiGeneratorGenerate")->click(); // a blank prompt does nothing
    EXPECT_FALSE(screen.isBusy());
    const auto fields = screen.findChildren<MorvikTextField*>();
    for (MorvikTextField* field : fields)
        if (field->label() == "Prompt / requirements") field->setText("Algebra revision");
    screen.findChild<QAbstractButton*>("aiGeneratorGenerate")->click();
    EXPECT_TRUE(screen.isBusy());
    ASSERT_TRUE(testing::processEventsUntil([&] {
        session.scheduler.advance(session.script->pause);
        return !screen.isBusy();
    }));
    // The output keeps the markdown as received, and the editor shows the same characters without
    // formatting them.
    EXPECT_EQ(screen.output(), "Hello **there**");
    EXPECT_EQ(screen.findChild<QPlainTextEdit*>("aiGeneratorText")->toPlainText(), "Hello **there**");
    const auto& asked = session.script->requests.back();
    EXPECT_TRUE(
        asked.turns[0].content.startsWith("Generate Question Paper content.\n\nUser request:\nAlgebra revision"));
    // Class and subject were left empty and are dropped from the prompt, while the audience starts
    // out as "Parents".
    EXPECT_TRUE(asked.turns[0].content.endsWith("Context:\n- audience: Parents\n"));
}

TEST(AiChatScreen, ShowsTheFirstConversationAndSendsToIt) {
    AiConversationSession session;
    ASSERT_TRUE(session.service()
                    .collection(collections::aiConversations)
                    .doc("conv_9")
                    .set({
                        {"schoolId", "school-a"},
                        {"userId", "teacher-1"},
                        {"title", "Timetable"},
                        {"lastUpdated", Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 0)))},
                        {"messages", DocumentList{}},
                    }));
    AiChatScreen screen(session.container());
    screen.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen.shownConversationId() == QStringLiteral("conv_9"); }));
    typeAndSend(screen, "aiChatInput", "aiChatSend", "When is PE?");
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsLabel(screen, "When is PE?"); }));
    // Appears although the scheduler is never advanced, and it is not the script's text, so this
    // screen's reply does not wait for the scripted provider. It is there as soon as the question
    // is.
    EXPECT_TRUE(showsLabel(screen, "[AI Simulated Response] I have received your query about: When is PE?"));
    EXPECT_TRUE(screen.findChild<MorvikTextField*>("aiChatInput")->text().isEmpty());

    // Makes the next store operation fail. The text must then stay in the field so that it can be
    // sent again, whereas the successful send above emptied it.
    session.ruledBackend()->failNextOperations(1, errorCodes::unavailable, "The store is offline");
    typeAndSend(screen, "aiChatInput", "aiChatSend", "And art?");
    EXPECT_EQ(screen.findChild<MorvikTextField*>("aiChatInput")->text(), "And art?");
    EXPECT_TRUE(testing::shownSnackMessage(screen).contains("The store is offline"));
}

TEST(AiChatScreen, SaysSoWhenTheSchoolHasNoConversation) {
    AiConversationSession session;
    AiChatScreen screen(session.container());
    screen.show();
    // The message appears once the empty result has come through the event loop, so it is awaited
    // and not checked straight after showing the screen.
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsLabel(screen, "No AI conversations found."); }));
}

} // namespace
} // namespace morvik
