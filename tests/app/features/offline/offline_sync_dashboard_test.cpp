/*
 * Drives the offline sync dashboard and its repository through real queue items and checks what
 * the user is shown, what lands in the cloud and what stays in the queue. Most cases share one
 * fixture: a test puts items into the queue, opens the screen, presses retry or discard, then
 * compares labels, queue and cloud. The screen reaches the queue through a repository that the
 * fixture's container supplies for school s1. Answers arrive through the Qt event loop, so tests
 * pump events until a condition holds before they read a widget. Items have to be queued before
 * the screen opens, because opening waits for the first load to finish.
 */
#include "app/features/offline/presentation/offline_sync_dashboard_screen.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"

#include "app/core/async/future_outcome.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/offline/data/offline_sync_repository_impl.h"
#include "app/features/offline/presentation/offline_sync_providers.h"
#include "app/features/offline/presentation/sync_download_progress_view.h"
#include "app/core/presentation/morvik_card.h"

#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <set>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::processEventsUntil;

// A real offline stack over a memory local store and a memory cloud, and a container whose dashboard
// reads that stack.
class OfflineSyncDashboardTest : public ::testing::Test {
public:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
    // stack that failed to build.
    void SetUp() override { ASSERT_TRUE(offline.build()); }

    SyncQueueStore& queue() { return stack.syncQueue(); }

    // Returns the id of the queue item, which is what the mark calls and the button names take;
    // the student's own id is the one to look up in the cloud. The school goes both into the
    // record and onto the queue item.
    QString enqueueStudent(const QString& id, const QString& schoolId = QStringLiteral("s1")) {
        const Json record = {
            {"id", toStd(id)}, {"schoolId", toStd(schoolId)}, {"firstName", "Asha"}, {"lastName", "Rao"}};
        return queue()
            .enqueue(id, QStringLiteral("student"), SyncQueueOperation::insert, record, SyncQueuePriority::change,
                     schoolId)
            .value();
    }
    // Goes through the ordinary enqueue first and then marks the item as given up, so its payload
    // stays in the queue and can still be shown and sent.
    QString deadLetteredStudent(const QString& id, const QString& schoolId = QStringLiteral("s1")) {
        const QString itemId = enqueueStudent(id, schoolId);
        EXPECT_TRUE(queue().markDeadLetter(itemId, QStringLiteral("Permission denied"), SyncFailureKind::permanent));
        return itemId;
    }
    // Reads the cloud directly, past the local store. A failed read and a missing document both
    // give false.
    bool inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::students).doc(id).get();
        return document && document->exists();
    }

    // Uses EXPECT because ASSERT needs a function returning void. After a timeout the caller still
    // gets the screen, and its own checks then fail as well.
    std::unique_ptr<OfflineSyncDashboardScreen> openScreen() {
        auto screen = std::make_unique<OfflineSyncDashboardScreen>(container);
        EXPECT_TRUE(processEventsUntil([&] { return loaded(*screen); }));
        return screen;
    }
    // Loading has ended once one of three results is there: the message for an empty list, an
    // error, or at least one item with a retry button.
    static bool loaded(const OfflineSyncDashboardScreen& screen) {
        return screen.findChild<QLabel*>("synchronizedMessage") || screen.findChild<QLabel*>("syncError") ||
               !screen.retryButtons().empty();
    }
    // Tests compare the whole list, so a missing, extra or reordered label fails as surely as a
    // wrong text.
    static QStringList texts(const OfflineSyncDashboardScreen& screen, const char* name) {
        QStringList found;
        for (const QLabel* label : screen.findChildren<QLabel*>(name))
            found << label->text();
        return found;
    }
    // Presses the card's retry button and waits until the answer is shown.
    static QString pressRetry(OfflineSyncDashboardScreen& screen, const QString& itemId) {
        auto* button = screen.findChild<QToolButton*>(QStringLiteral("retry:") + itemId);
        // A placeholder text takes the place of a null dereference, and the caller's comparison
        // then fails with a readable reason.
        if (!button) return QStringLiteral("<no retry button>");
        button->click();
        if (!processEventsUntil([&] { return SnackBar::of(screen) != nullptr; })) return QStringLiteral("<no answer>");
        // The text is copied before the remaining events run, so the result does not depend on the
        // bar outliving them.
        const QString message = SnackBar::of(screen)->message();
        testing::drainEvents();
        return message;
    }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The stack needs the folder's path, and the container's factory uses the stack, so
    // the container goes first and the folder last.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    HybridOfflineBootstrap& stack = offline.stack;
    ProviderContainer container{
        {offlineSyncRepositoryProvider.overrideWith([this](Ref&) -> std::shared_ptr<OfflineSyncRepository> {
            return std::make_shared<OfflineSyncRepositoryImpl>(stack, QStringLiteral("s1"));
        })}};
};

// The first record is written straight into the local store with the operation "create", bypassing
// enqueue; the second is queued as a local marker. Both have to come out of the repository as
// "MARKER".
TEST_F(OfflineSyncDashboardTest, ListsTheMarkersOfEveryVersionUnderOneName) {
    // As an earlier version queued it, and as this one does.
    ASSERT_TRUE(offline.db.put(LocalEntityType::syncQueue, {{"id", "hr-old"},
                                                            {"entityType", "hr_employees"},
                                                            {"operation", "create"},
                                                            {"entityId", "e1"},
                                                            {"schoolId", "s1"},
                                                            {"priority", 4},
                                                            {"status", "failed"},
                                                            {"createdAt", "2026-05-01T07:00:00.000"}}));
    ASSERT_TRUE(queue().enqueue("e2", "hr_employees", SyncQueueOperation::localMarker, {},
                                SyncQueuePriority::afterChanges, "s1"));

    const auto items = OfflineSyncRepositoryImpl(stack, QStringLiteral("s1")).getPendingItems().value();

    // Fatal, because the next lines index the list.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].operation, "MARKER");
    EXPECT_EQ(items[1].operation, "MARKER");
}

TEST_F(OfflineSyncDashboardTest, ListsADeadLetterAndItsRetrySendsItUntilTheQueueIsEmpty) {
    const QString itemId = deadLetteredStudent("st1");
    auto screen = openScreen();

    EXPECT_EQ(texts(*screen, "itemTitle"), QStringList{"INSERT student"});
    // Zero retries shows that marking an item as a dead letter does not count as an attempt. The
    // time is compared literally, so it depends on the stack giving queued items that time.
    EXPECT_EQ(texts(*screen, "itemSubtitle"), QStringList{"Queued: 08:00:00\nRetries: 0 | Error: Permission denied"});
    EXPECT_EQ(texts(*screen, "itemData"),
              QStringList{R"(Data: {"id":"st1","schoolId":"s1","firstName":"Asha","lastName":"Rao"})"})
        << "what the change holds stays in view";
    EXPECT_EQ(screen->findChild<ErpStatusBadge*>()->label(), "Gave up");
    EXPECT_TRUE(screen->findChildren<QLabel*>("synchronizedMessage").isEmpty());

    EXPECT_EQ(pressRetry(*screen, itemId), "Change sent.");

    EXPECT_TRUE(inCloud("st1"));
    // The list is refreshed separately from the answer in the snack bar, so the empty state needs
    // its own wait.
    ASSERT_TRUE(processEventsUntil([&] { return screen->findChild<QLabel*>("synchronizedMessage") != nullptr; }));
    EXPECT_EQ(screen->findChild<QLabel*>("synchronizedMessage")->text(), "All data is synchronized.");
    EXPECT_TRUE(screen->retryButtons().empty());
}

// The same queue holds a dead letter for s1 and one for s2, while screen and repository are bound
// to s1. Retrying the foreign item must neither send it, change its status nor move the
// synchroniser to the other school.
TEST_F(OfflineSyncDashboardTest, ListsAndRetriesOnlyTheChangesOfTheSchoolInEffect) {
    const QString own = deadLetteredStudent("st1");
    const QString other = deadLetteredStudent("st2", QStringLiteral("s2"));
    stack.syncManager().setCurrentSchoolId(QStringLiteral("s1"));
    auto screen = openScreen();

    ASSERT_EQ(screen->retryButtons().size(), 1u);
    EXPECT_NE(screen->findChild<QToolButton*>(QStringLiteral("retry:") + own), nullptr);
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("retry:") + other), nullptr);

    OfflineSyncRepositoryImpl repository(stack, QStringLiteral("s1"));
    // The screen has no button for this item, so the repository is called directly with its id.
    const QFuture<FailureOr<void>> retried = repository.retryOperation(other);
    ASSERT_TRUE(processEventsUntil([&] { return retried.isFinished(); }));
    // Success here means there was nothing to do, not that something was sent; the checks below
    // prove that the item was left alone.
    EXPECT_TRUE(futureOutcome(retried)) << "not in this school's list: nothing to do";
    EXPECT_EQ(stack.syncManager().currentSchoolId(), QStringLiteral("s1")) << "the synchroniser stays on its school";
    EXPECT_FALSE(inCloud("st2"));
    const auto items = queue().allItems().value();
    const auto stored = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == other; });
    // Guards the dereference on the next line.
    ASSERT_NE(stored, items.end());
    EXPECT_EQ(stored->status, SyncOperationStatus::deadLetter);

    EXPECT_EQ(pressRetry(*screen, own), "Change sent.");
    EXPECT_TRUE(inCloud("st1"));
    EXPECT_EQ(stack.syncManager().currentSchoolId(), QStringLiteral("s1"));
}

// A network failure leaves the item queued with a later attempt time, so pending() leaves it out.
// The dashboard must still list it, and a manual retry must send it without waiting for that time.
TEST_F(OfflineSyncDashboardTest, AChangeWaitingOutItsBackOffCanBeRetriedNow) {
    const QString itemId = enqueueStudent("st1");
    ASSERT_TRUE(queue().markRetry(itemId, QStringLiteral("Network timeout"), SyncFailureKind::network));
    ASSERT_TRUE(queue().pending().value().empty()) << "its next attempt is still ahead";
    auto screen = openScreen();

    EXPECT_EQ(pressRetry(*screen, itemId), "Change sent.");
    EXPECT_TRUE(inCloud("st1"));
}

TEST_F(OfflineSyncDashboardTest, SaysSynchronizedOnlyWhenNothingNeedsAttention) {
    struct Case {
        const char* name;
        // An ASSERT inside one of these lambdas leaves just the lambda. The test itself carries on
        // with the checks for that case.
        std::function<void(OfflineSyncDashboardTest&)> arrange;
        bool synchronized;
    };
    // Being completed is what removes an item from attention. Pending, failed and held for sign-in
    // each keep the synchronized message away and still offer a retry.
    const std::vector<Case> cases = {
        {"empty queue", [](OfflineSyncDashboardTest&) {}, true},
        {"sent item",
         [](OfflineSyncDashboardTest& test) { ASSERT_TRUE(test.queue().markCompleted(test.enqueueStudent("st1"))); },
         true},
        {"pending item", [](OfflineSyncDashboardTest& test) { test.enqueueStudent("st2"); }, false},
        {"failed item",
         [](OfflineSyncDashboardTest& test) {
             ASSERT_TRUE(
                 test.queue().markRetry(test.enqueueStudent("st3"), "Network timeout", SyncFailureKind::network));
         },
         false},
        {"held for sign-in",
         [](OfflineSyncDashboardTest& test) {
             ASSERT_TRUE(
                 test.queue().markRetry(test.enqueueStudent("st4"), "Signed out", SyncFailureKind::unauthenticated));
         },
         false},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        (void)queue().clearCompleted();
        // The cases share one fixture, so what the previous case left open is completed first.
        // When "failed item" starts, for example, st2 is still pending and would otherwise add a
        // second retry button.
        for (const auto& item : queue().allItems().value())
            ASSERT_TRUE(queue().markCompleted(item.id));
        scenario.arrange(*this);

        auto screen = openScreen();
        EXPECT_EQ(screen->findChild<QLabel*>("synchronizedMessage") != nullptr, scenario.synchronized);
        // Each arrangement leaves at most one open item, so the count is exactly 0 or 1.
        EXPECT_EQ(screen->retryButtons().size(), scenario.synchronized ? 0u : 1u);
    }
}

TEST_F(OfflineSyncDashboardTest, ARetryThatSendsNothingIsReportedAndTheItemStays) {
    struct Case {
        const char* name;
        std::function<void(OfflineSyncDashboardTest&)> arrange;
        // Compared as a prefix, so the message may go on with further detail.
        QString expectedStart;
    };
    const std::vector<Case> cases = {
        {"cloud unreachable", [](OfflineSyncDashboardTest& test) { test.offline.backend->setUnreachable(true); },
         "The change was not sent and is still in the queue"},
        {"offline", [](OfflineSyncDashboardTest& test) { test.offline.network->set(false); },
         OfflineSyncRepositoryImpl::offlineMessage},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // The previous case leaves its connection cut, so both switches are restored before the
        // next item is queued and the screen opened.
        offline.network->set(true);
        offline.backend->setUnreachable(false);
        const QString itemId = deadLetteredStudent(QStringLiteral("st-") + scenario.name);
        auto screen = openScreen();
        // The connection is cut after the list has loaded, so it is the button press that meets
        // the failure.
        scenario.arrange(*this);

        EXPECT_TRUE(pressRetry(*screen, itemId).startsWith(scenario.expectedStart));

        const auto items = queue().allItems().value();
        const auto stored =
            std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == itemId; });
        ASSERT_NE(stored, items.end());
        // The item must be neither sent nor back among the dead letters: the retry returned it to
        // the queue, where it waits for another attempt.
        EXPECT_NE(stored->status, SyncOperationStatus::completed);
        EXPECT_NE(stored->status, SyncOperationStatus::deadLetter) << "put back through the queue";
        ASSERT_TRUE(processEventsUntil([&] { return loaded(*screen); }));
        EXPECT_NE(screen->findChild<QToolButton*>(QStringLiteral("retry:") + itemId), nullptr);
        // Closes the item so that it is not still open in the next case.
        ASSERT_TRUE(queue().markCompleted(itemId));
    }
}

TEST_F(OfflineSyncDashboardTest, RetryingAnIdNoLongerQueuedChangesNothing) {
    const QString sent = enqueueStudent("st1");
    ASSERT_TRUE(queue().markCompleted(sent));
    OfflineSyncRepositoryImpl repository(stack, QStringLiteral("s1"));
    const auto before = queue().allItems().value();

    for (const QString& id : {sent, QStringLiteral("unknown")}) {
        const QFuture<FailureOr<void>> retried = repository.retryOperation(id);
        // No events are pumped in between: with nothing to send, the future must already be
        // finished when the call returns.
        ASSERT_TRUE(retried.isFinished());
        EXPECT_TRUE(futureOutcome(retried));
    }
    // Compares the full items, so a changed status or an added entry would show up, not just a
    // different number of items.
    EXPECT_EQ(queue().allItems().value(), before);
}

TEST(OfflineSyncRepositoryWithoutStack, SaysPlainlyThatTheStackIsNotReady) {
    // Constructed but never built, which is why this test does without the fixture. It is declared
    // before the container and the screen and so outlives both, as the factory holds a reference
    // to it.
    HybridOfflineBootstrap notBuilt(HybridOfflineStackOptions{});
    OfflineSyncRepositoryImpl repository(notBuilt, QStringLiteral("s1"));
    const QString expected = OfflineSyncRepositoryImpl::notReadyMessage;

    EXPECT_EQ(repository.getPendingItems().failure().message, expected);
    EXPECT_EQ(repository.overview().failure().message, expected);
    EXPECT_EQ(futureOutcome(repository.retryOperation("q1")).failure().message, expected);

    ProviderContainer container{
        {offlineSyncRepositoryProvider.overrideWith([&](Ref&) -> std::shared_ptr<OfflineSyncRepository> {
            return std::make_shared<OfflineSyncRepositoryImpl>(notBuilt, QStringLiteral("s1"));
        })}};
    OfflineSyncDashboardScreen screen(container);
    // Waits for the error label itself, since an empty list reported as synchronized would also
    // count as loaded.
    ASSERT_TRUE(processEventsUntil([&] { return screen.findChild<QLabel*>("syncError") != nullptr; }));
    EXPECT_EQ(screen.findChild<QLabel*>("syncError")->text(), "Error: " + expected);
    EXPECT_EQ(screen.findChild<QLabel*>("synchronizedMessage"), nullptr);
}

TEST_F(OfflineSyncDashboardTest, CountsTheChangesWaitingForTheirAuthorToSignIn) {
    // The caller signed in to the cloud at the time of queueing is the one a change waits for. Two
    // changes are queued as acc-1 and one as t-1, who is still signed in when the screen opens, so
    // the notice counts 2 and the third item is plain "Pending".
    offline.cloud->setCaller({QStringLiteral("acc-1"), QStringLiteral("accountant"), QStringLiteral("s1")});
    enqueueStudent("st1");
    enqueueStudent("st2");
    offline.cloud->setCaller({QStringLiteral("t-1"), QStringLiteral("teacher"), QStringLiteral("s1")});
    enqueueStudent("st3");
    auto screen = openScreen();

    EXPECT_EQ(texts(*screen, "waitingForSignIn"), QStringList{"2 changes waiting for acc-1@school.test to sign in"});
    QStringList badges;
    for (const auto* badge : screen->findChildren<ErpStatusBadge*>())
        badges << badge->label();
    EXPECT_EQ(badges, (QStringList{"Waiting for acc-1@school.test to sign in",
                                   "Waiting for acc-1@school.test to sign in", "Pending"}));
}

// Both items have a retry button, but discarding is offered for the dead letter alone. The
// repository enforces the same rule when called directly.
TEST_F(OfflineSyncDashboardTest, ARefusedChangeCanBeDiscarded) {
    const QString dead = deadLetteredStudent("st1");
    const QString waiting = enqueueStudent("st2");
    auto screen = openScreen();
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("discard:") + waiting), nullptr) << "dead letters only";
    auto* discard = screen->findChild<QToolButton*>(QStringLiteral("discard:") + dead);
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->toolTip(), "Discard");

    discard->click();
    ASSERT_TRUE(processEventsUntil([&] { return SnackBar::of(*screen) != nullptr; }));
    EXPECT_EQ(SnackBar::of(*screen)->message(), "Change discarded.");
    // The dead letter's row goes and the waiting one stays, which takes the retry buttons from two
    // to one.
    ASSERT_TRUE(processEventsUntil([&] { return screen->retryButtons().size() == 1; }));
    // Discarding keeps the record: allItems() still returns both, while count() leaves out the
    // discarded one.
    EXPECT_EQ(queue().allItems().value().size(), 2u);
    EXPECT_EQ(queue().count().value(), 1) << "given up for good, never sent";
    EXPECT_FALSE(inCloud("st1"));

    OfflineSyncRepositoryImpl repository(stack, QStringLiteral("s1"));
    EXPECT_FALSE(repository.discardOperation(waiting)) << "a change still to be sent is not discarded";
}

// The download's figures by collection follow the synchroniser as it runs, without the screen being
// read again.
TEST_F(OfflineSyncDashboardTest, FollowsTheDownloadCollectionByCollectionWhileItRuns) {
    auto screen = openScreen();
    // The screen is never shown, so the card is asked whether it would be visible if the screen
    // were.
    ASSERT_TRUE(processEventsUntil([&] { return screen->findChild<MorvikCard*>()->isVisibleTo(screen.get()); }));
    // Looks the label up afresh on every call, so a replaced label is found, and one that does not
    // exist yet reads as empty text.
    const auto text = [&](const char* name) {
        const auto* label = screen->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    };
    EXPECT_EQ(text("downloadSummary"), SyncDownloadProgressView::noDownloadText);

    // Three batches of 150 give 450 students. The numbers are padded to three digits, st000 to
    // st449, so that ids sort in numeric order.
    for (int from = 0; from < 450; from += 150) {
        auto batch = offline.cloud->batch();
        for (int n = from; n < from + 150; ++n)
            batch.set(
                offline.cloud->collection(collections::students).doc(QStringLiteral("st%1").arg(n, 3, 10, QChar(u'0'))),
                {{"firstName", "Asha"}, {"schoolId", "s1"}});
        ASSERT_TRUE(batch.commit());
    }
    std::set<QString> shown;
    // A run that is already going has to end first, so that the figures below belong to the run
    // started here.
    ASSERT_TRUE(processEventsUntil([&] { return !stack.syncManager().currentStatus().isRunning; }));
    const QFuture<void> run = stack.syncManager().syncAll(QStringLiteral("s1"));
    ASSERT_TRUE(processEventsUntil([&] {
        // Every poll records the text on display. The set drops repeats, and its contents are
        // printed if the wait times out.
        shown.insert(text("download:students"));
        return run.isFinished() && text("download:students") == "450 of 450, done";
    })) << QStringList(shown.begin(), shown.end()).join(" | ").toStdString();
    // Progress is expected in steps of 200: 200, 400, then 450. One sighting is enough, because a
    // figure can come and go between two polls.
    EXPECT_TRUE(shown.count("200 of 450") + shown.count("400 of 450") > 0) << "seen while it ran";
    ASSERT_TRUE(processEventsUntil([&] { return text("downloadSummary") == "Last download: 450 documents read"; }));
    // Nothing was written to this collection, so it adds nothing to the 450 documents in the
    // summary.
    EXPECT_EQ(text("download:attendance"), "Up to date, nothing new");
}

} // namespace
} // namespace morvik
