/*
 * Checks how the status bar controller gathers its state from the sync service, the background
 * tasks and the notification centre, and when it publishes that state. Time is driven by hand: a
 * manual scheduler fires the three-second tick, and the event loop is drained before results are
 * counted. The last test stands apart and checks that the multi-window manager keeps one record
 * for each kind of window while it reports every opening.
 */
#include "app/core/desktop/desktop_status_bar_controller.h"

#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/core/desktop/desktop_test_support.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "morvik/platform/clock.h"

#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

using namespace std::chrono_literals;

class DesktopStatusBarTest : public ::testing::Test {
protected:
    // The controller is returned as a temporary and built directly in the caller's variable, so it
    // need not be movable. With no connectivity source and a lookup that yields no offline stack,
    // it has to cope with both being absent.
    DesktopStatusBarController controller() {
        return DesktopStatusBarController(
            {.sync = sync,
             .tasks = tasks,
             .notifications = center,
             .connectivity = nullptr,
             .offlineStack = [] { return static_cast<HybridOfflineBootstrap*>(nullptr); }},
            delays, clock);
    }

    // The order of these members matters. The preferences need the folder, the scheduler takes the
    // clock's address, and the notification centre is built from nearly everything above it.
    testing::TemporaryFolder folder;
    testing::DesktopStorage desktop{folder.path()};
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(9, 30), Qt::LocalTime)};
    ManualDelayScheduler delays{&clock};
    DesktopBackgroundTaskManager tasks{clock};
    // The lookup returns an empty optional, so the service runs without a synchroniser.
    DesktopSyncService sync{tasks, [] { return std::optional<DesktopSynchroniser>(); }};
    DesktopNotificationService notifications{nullptr};
    DesktopNotificationCenter center{notifications, desktop.preferences, desktop.storage, delays, clock};
};

TEST_F(DesktopStatusBarTest, WithoutAnOfflineStackItStillPublishesEveryThreeSeconds) {
    DesktopStatusBarController bar = controller();
    // Before the first refresh the state carries the epoch as its time, which marks it as never
    // filled.
    EXPECT_EQ(bar.state().at, QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime));
    std::vector<DesktopStatusBarState> published;
    const auto listening = bar.changes().listen([&](const DesktopStatusBarState& s) { published.push_back(s); });

    bar.start();
    testing::drainEvents();
    // ASSERT, because published[0] is read next and would be out of range if nothing had arrived.
    ASSERT_EQ(published.size(), 1u) << "one refresh at once";
    EXPECT_EQ(published[0].at, clock.now());
    EXPECT_FALSE(published[0].online);
    EXPECT_EQ(published[0].pendingSync, 0);

    // Each step is drained before the next one, so every tick's refresh is finished and delivered
    // on its own. One refresh at the start and two ticks make three.
    delays.advance(3s);
    testing::drainEvents();
    delays.advance(3s);
    testing::drainEvents();
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(published[2].at, clock.now());

    bar.stop();
    EXPECT_FALSE(bar.isRunning());
    // Long enough for three more ticks, so a timer that survived stop() would show.
    delays.advance(9s);
    testing::drainEvents();
    EXPECT_EQ(published.size(), 3u) << "stopped";
}

TEST_F(DesktopStatusBarTest, StartingTwiceLeavesOneTimer) {
    DesktopStatusBarController bar = controller();
    int refreshes = 0;
    const auto listening = bar.changes().listen([&](const DesktopStatusBarState&) { ++refreshes; });
    bar.start();
    bar.start();
    testing::drainEvents();
    // Each start() refreshes at once, even when the controller already runs. Only the timer must
    // not double: after three seconds the count is 3, where two timers would give 4.
    EXPECT_EQ(refreshes, 2);

    delays.advance(3s);
    testing::drainEvents();
    EXPECT_EQ(refreshes, 3) << "one tick every 3 seconds, not two";
}

TEST_F(DesktopStatusBarTest, GathersTheRunningTasksAndTheNotifications) {
    DesktopStatusBarController bar = controller();
    sync.refreshInBackground(); // a task of its own, whatever the synchroniser is
    (void)center.enqueue(QStringLiteral("Backup"), QStringLiteral("done"), QStringLiteral("success"));
    testing::drainEvents();
    // Called directly and without start(), so a refresh does not depend on the timer.
    bar.refresh();
    EXPECT_EQ(bar.state().pendingNotifications, center.pendingCount());
    // Rules out that the comparison above passes merely because both sides are zero.
    EXPECT_GE(bar.state().pendingNotifications, 1);
    // Compared with the manager's own list and not with a fixed number, since the task may already
    // have ended while events were drained.
    EXPECT_EQ(bar.state().activeTasks.size(), tasks.active().size());
}

TEST(DesktopMultiWindowManagerTest, KeepsOneRecordPerKindWithThePayloadMerged) {
    DesktopMultiWindowManager windows;
    int events = 0;
    const auto listening = windows.events().listen([&](const DesktopWindowEvent&) { ++events; });

    const DesktopWindowRecord first = windows.openBackupProgress(QStringLiteral("A"));
    const DesktopWindowRecord second = windows.openBackupProgress(QStringLiteral("B"));
    windows.open(DesktopWindowKind::reports, Json{{"title", "Fees"}});
    windows.open(DesktopWindowKind::reports, Json{{"year", 2026}});
    windows.openImportProgress();
    testing::drainEvents();

    // Five openings of three kinds leave three records, yet each opening sends an event: two for
    // the backup, two for the reports and one for the import.
    ASSERT_EQ(windows.records().size(), 3u);
    EXPECT_EQ(events, 5);
    EXPECT_EQ(second.id, first.id);
    // The pattern of a random UUID: the third group starts with the version digit 4, and the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(first.id)
            .hasMatch());
    // Records keep the order in which their kinds were first opened. A repeated key takes the
    // newer value, so "B" replaces "A", while the different keys of the two report calls are both
    // kept.
    EXPECT_EQ(windows.records()[0].payload, (Json{{"taskId", "B"}}));
    EXPECT_EQ(windows.records()[1].payload, (Json{{"title", "Fees"}, {"year", 2026}}));
    // openImportProgress() was called without an argument, and "palette" is the task id it then
    // uses.
    EXPECT_EQ(windows.records()[2].payload, (Json{{"taskId", "palette"}}));
    EXPECT_TRUE(windows.records()[2].isOpen);
}

} // namespace
} // namespace morvik
