// Zerevo ZAZ on the in-memory document database: a 100 KB reply streamed into the screen in 24-character
// pieces (the whole run timed, with its longest turn of the event loop), beside showing the finished reply
// once in a message bubble of the same width; and the live conversation list of one user with 500
// conversations of 40 messages each searched for a text found nowhere, beside a plain query of the same
// documents whose data is read as it comes.
#include "bench/bench_main.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/ai/data/school_gpt_service.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "app/features/ai/presentation/screens/school_gpt_screen.h"
#include "app/features/ai/presentation/widgets/markdown_lite.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"

#include "document_database/memory_document_database.h"
#include "support/scripted_ai_provider.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <cstdlib>

namespace morvik {
namespace {

// The benchmarks fall into two pairs, each setting a feature's path beside a plainer one. For the
// reply, one text is built: cut into pieces it goes through a scripted provider into a whole
// screen, and uncut into a single view. For the conversation list, both benchmarks read one shared
// set of documents, built on first use and never changed afterwards. Time is fixed by a manual
// clock, and the streamed reply moves on only as its loop advances the scheduler and lets the
// event loop run.
const QDateTime gptBenchNow(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime);
const AppUser gptBenchUser{
    .uid = QStringLiteral("teacher-1"), .role = UserRole::teacher, .schoolId = QStringLiteral("school-1")};
// QString counts UTF-16 units, not bytes; the two agree here because the reply is plain ASCII.
constexpr int gptReplyBytes = 100 * 1024;
constexpr int gptPieceLength = 24;
constexpr int gptConversations = 500;
constexpr int gptMessagesEach = 40;

// A Markdown reply of paragraphs with a bold, an italic and a code run each.
QString gptBenchReply() {
    QString reply;
    // Whole paragraphs are added until the length is reached or passed, and the surplus is then
    // cut off, so the reply has exactly 102,400 characters and may end in the middle of a
    // paragraph.
    for (int paragraph = 0; reply.size() < gptReplyBytes; ++paragraph)
        reply += QStringLiteral("Step %1: **review** the *homework* of the class with `notes` and plan the next "
                                "lesson so that every student gets practice before the unit test; keep the "
                                "parents informed of the progress.\n")
                     .arg(paragraph);
    return reply.left(gptReplyBytes);
}

QStringList gptBenchPieces(const QString& reply) {
    QStringList pieces;
    // The last piece takes what is left: 102,400 characters give 4,266 pieces of 24 and one of 16,
    // so 4,267 in all. Joined in order they give the reply again.
    for (qsizetype at = 0; at < reply.size(); at += gptPieceLength)
        pieces << reply.mid(at, gptPieceLength);
    return pieces;
}

// The clock is handed over by address, so the caller must keep it alive as long as the container.
// The documents and the registry are shared pointers, and the registry's function holds its own
// share.
std::vector<ProviderOverride> gptBenchOverrides(std::shared_ptr<DocumentDatabase> documents,
                                                std::shared_ptr<AiProviderRegistry> registry, const Clock& clock) {
    return std::vector<ProviderOverride>({
        documentDatabaseProvider.overrideWithValue(documents),
        signedInUserProvider.overrideWithValue(std::optional<AppUser>(gptBenchUser)),
        effectiveSchoolIdProvider.overrideWithValue(gptBenchUser.schoolId),
        tenantSessionProvider.overrideWithValue(TenantSession{}),
        clockProvider.overrideWithValue(&clock),
        aiProviderRegistryProvider.overrideWith([registry](Ref&) { return registry; }),
    });
}

// Each iteration streams the whole reply into the first conversation of a new screen, until the stored
// reply is shown in its place.
void StreamedReplyIntoTheScreen(benchmark::State& state) {
    const QString reply = gptBenchReply();
    ManualClock clock{gptBenchNow};
    ManualDelayScheduler scheduler;
    // The script is shared between the registry and this function, which reads its pause to
    // advance the scheduler and its pieces for the counter.
    auto script = std::make_shared<testing::AiScript>(testing::AiScript{
        .pieces = gptBenchPieces(reply), .closing = {.done = true}, .pause = std::chrono::milliseconds(1)});
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new database, container and screen for each iteration keep an earlier reply from
        // adding to the next one's work. The events handled before timing resumes take the first
        // showing of the screen out of the measurement.
        auto documents = std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
        ProviderContainer container(
            gptBenchOverrides(documents, testing::scriptedAiRegistry(script, scheduler), clock));
        auto screen = std::make_unique<SchoolGptScreen>(container);
        screen->resize(1000, 700);
        screen->show();
        QApplication::processEvents();
        state.ResumeTiming();
        screen->findChild<MorvikTextField*>(QStringLiteral("schoolGptMessageInput"))->setText(QStringLiteral("Plan"));
        screen->findChild<QAbstractButton*>(QStringLiteral("schoolGptSendButton"))->click();
        // The screen no longer being busy is not enough to stop: there must also be at least three
        // Markdown views, and none of them may still be rendering. Otherwise the time could end
        // before the text is on the screen.
        const auto stillShowing = [&screen] {
            const auto views = screen->findChildren<MarkdownLiteView*>();
            return screen->isBusy() || views.size() < 3 ||
                   std::any_of(views.begin(), views.end(),
                               [](const MarkdownLiteView* view) { return view->isRendering(); });
        };
        while (stillShowing()) {
            // A turn is one advance of the scheduler by the script's pause and the handling of the
            // events that follow. The search for unfinished views lies outside this timer, though
            // it counts in the run's total time.
            QElapsedTimer turn;
            turn.start();
            scheduler.advance(script->pause);
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
        state.PauseTiming();
        // Destroyed here, while timing is paused; left to the end of the iteration, the screen
        // would be torn down after timing has resumed.
        screen.reset();
        state.ResumeTiming();
    }
    // The timer gives nanoseconds, so 2,500,000 is shown as 2.5 ms. It is the longest turn of all
    // iterations together.
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.counters["pieces"] = double(script->pieces.size());
}

// The finished reply shown once: one bubble's runs laid out at the screen's bubble width and painted in a
// view of the screen's size.
void FinishedReplyShownOnce(benchmark::State& state) {
    const QString reply = gptBenchReply();
    for (auto _ : state) {
        QScrollArea area;
        // The scroll area takes ownership of the view in setWidget and deletes it when the
        // iteration ends, so the plain new needs no delete.
        auto* view = new MarkdownLiteView(Qt::black);
        // For the screen's width of 1,000 this gives 550 - 24 = 526 pixels. It has to follow the
        // screen's own bubble width, or the two benchmarks would wrap the text differently.
        view->setMaximumTextWidth(static_cast<int>(1000 * 0.55) - 24);
        view->setText(reply);
        view->flush();
        area.setWidget(view);
        area.resize(1000, 700);
        area.show();
        // A hidden widget is not painted, so the area is shown first; repaint then paints at once
        // instead of waiting for the event loop.
        area.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->height());
    }
}

struct GptBenchCloud {
    GptBenchCloud() {
        documents = std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
        // Each conversation is one document with its 40 messages inside it, so reading the 500
        // documents brings 20,000 messages along. Every tenth is pinned, 50 in all, and the change
        // times lie a second apart, from 9:00:00 for c-0 to 9:08:19 for c-499, so no two are
        // equal.
        for (int c = 0; c < gptConversations; ++c) {
            DocumentList messages;
            for (int m = 0; m < gptMessagesEach; ++m)
                messages.push_back(DocumentMap{
                    {"id", QStringLiteral("m-%1-%2").arg(c).arg(m)},
                    {"role", m % 2 ? "assistant" : "user"},
                    {"content", QStringLiteral("Message %1 about the class timetable, the homework of the week and "
                                               "the next parent meeting.")
                                    .arg(m)},
                    {"timestamp", Timestamp::fromDateTime(gptBenchNow.addSecs(m))}});
            if (!documents->collection(collections::schoolGptConversations)
                     .doc(QStringLiteral("c-%1").arg(c))
                     .set({{"title", QStringLiteral("Conversation %1").arg(c)},
                           {"userId", gptBenchUser.uid},
                           {"schoolId", *gptBenchUser.schoolId},
                           {"rolePersona", "teacher"},
                           {"messages", messages},
                           {"pinned", c % 10 == 0},
                           {"deleted", false},
                           {"updatedAt", Timestamp::fromDateTime(gptBenchNow.addSecs(c))}}))
                std::abort();
        }
    }
    std::shared_ptr<DocumentDatabase> documents;
    ManualClock clock{gptBenchNow};
};

GptBenchCloud& gptBenchCloud() {
    static GptBenchCloud instance;
    return instance;
}

// The live list's first snapshot of the user's conversations searched for a text found nowhere.
void SearchedConversationList(benchmark::State& state) {
    auto& cloud = gptBenchCloud();
    // The registry is empty because no reply is asked for here; the clock belongs to the shared
    // cloud, which outlives the service.
    const SchoolGptService service(
        *cloud.documents,
        SchoolGptDependencies{.registry = std::make_shared<AiProviderRegistry>(), .clock = &cloud.clock},
        RegisterAccessSources{});
    // Starts at 1 so that the check after the loop fails unless a delivered list has really been
    // empty.
    std::size_t listed = 1;
    for (auto _ : state) {
        // Declared before the subscription, so it is destroyed after it: the listener writes into
        // this variable through a reference.
        std::optional<FailureOr<std::vector<SchoolGptConversation>>> delivered;
        // No title or message contains these words in any case, so the right answer is an empty
        // list. The outer blanks and the capitals are part of the text handed to the service.
        const Subscription watch = service.watchConversations(
            QStringLiteral("  Sports DAY "), gptBenchUser.uid,
            [&delivered](const FailureOr<std::vector<SchoolGptConversation>>& list) { delivered = list; });
        while (!delivered)
            QApplication::processEvents();
        if (!*delivered) std::abort();
        listed = (*delivered)->size();
    }
    if (listed != 0) std::abort();
    state.counters["conversations"] = gptConversations;
}

// The same documents read plainly: the user's query, each document's data read as it comes.
void PlainConversationQuery(benchmark::State& state) {
    auto& cloud = gptBenchCloud();
    const Query query =
        cloud.documents->collection(collections::schoolGptConversations).whereEqualTo("userId", gptBenchUser.uid);
    for (auto _ : state) {
        std::optional<PlatformResult<QuerySnapshot>> delivered;
        const Subscription watch = query.addSnapshotListener(
            [&delivered](const PlatformResult<QuerySnapshot>& snapshot) { delivered = snapshot; });
        while (!delivered)
            QApplication::processEvents();
        // The query must deliver every conversation, or the comparison with the searched list
        // would rest on less data.
        if (!*delivered || (*delivered)->size() != gptConversations) std::abort();
        qsizetype fields = 0;
        // Asking each document for its data puts that cost into the timing. The sum counts
        // top-level fields, 8 for each document as written above and so 4,000, and is handed on so
        // that the reads are not optimised away.
        for (const DocumentSnapshot& document : **delivered)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
}

// The number of iterations is fixed at three, as each one streams the whole reply through
// thousands of pieces.
BENCHMARK(StreamedReplyIntoTheScreen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FinishedReplyShownOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchedConversationList)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainConversationQuery)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    // The screen and the views are widgets, which need a QApplication to exist before they are
    // created.
    return morvik::runBenchmarks<QApplication>(argc, argv);
}
