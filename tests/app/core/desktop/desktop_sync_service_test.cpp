/*
 * Checks how the desktop sync service runs a sync as a background task, reacts when the app
 * resumes and reports its status as JSON. A fake synchroniser records every run and supplies the
 * status, while a flag decides whether the service finds it at all. Task updates are collected as
 * steps of status and progress, so a test can compare the whole course of a task and not just its
 * end. The final test uses a real offline stack that has not been started in place of the fake.
 */
#include "app/core/desktop/desktop_sync_service.h"

#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "morvik/platform/clock.h"

#include "fake_synchroniser.h"
#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::processEventsUntil;

struct DesktopSyncServiceTaskStep {
    DesktopTaskStatus status;
    double progress;
    // Lets googletest compare whole vectors of steps. Progress is compared exactly, which works
    // because the service reports fixed values and not computed ones.
    bool operator==(const DesktopSyncServiceTaskStep&) const = default;
    friend void PrintTo(const DesktopSyncServiceTaskStep& step, std::ostream* out) {
        *out << desktopTaskStatusName(step.status).toStdString() << " " << step.progress;
    }
};

class DesktopSyncServiceTest : public ::testing::Test {
protected:
    // Every published change of the task until it has ended.
    std::vector<DesktopSyncServiceTaskStep> runToEnd(const QString& id) {
        // There are two waits because the task's state and its published updates do not have to
        // arrive together. The first waits for the manager to show the task as ended, the second
        // for the listener to have received the final step.
        EXPECT_TRUE(processEventsUntil([&] { return tasks.task(id) && !tasks.task(id)->isActive(); }));
        EXPECT_TRUE(
            processEventsUntil([&] { return !steps.empty() && steps.back().status != DesktopTaskStatus::running; }));
        return steps;
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    DesktopBackgroundTaskManager tasks{clock};
    // Collects the updates of every task and is never cleared, so a test that compares the steps
    // should run a single task.
    std::vector<DesktopSyncServiceTaskStep> steps;
    // Declared after tasks and steps because it listens to the one and writes to the other. It is
    // also destroyed before them, so no update can reach a vector that is gone.
    Subscription updates = tasks.updates().listen([this](const DesktopBackgroundTask& task) {
        steps.push_back({task.status, task.progress});
    });
    // Tests change this after the service has been built and expect an effect, so the lookup has
    // to consult the variable on every call. It stands above the service because the service's
    // initialiser uses it.
    bool ready = true;
    testing::FakeSynchroniser fake;
    DesktopSyncService service{tasks, fake.lookup(ready)};
};

TEST_F(DesktopSyncServiceTest, BackgroundRefreshRunsAForcedSyncAsTheDesktopSyncTask) {
    const QString id = service.refreshInBackground();

    ASSERT_TRUE(tasks.task(id));
    EXPECT_EQ(tasks.task(id)->kind, "sync");
    EXPECT_EQ(tasks.task(id)->name, "Desktop Sync");
    // The task goes from 0.0 to 0.1 before the synchroniser is looked up, then to 0.3 and 1.0
    // around the run. The last step repeats 1.0 because completion is an update of its own.
    EXPECT_EQ(runToEnd(id), (std::vector<DesktopSyncServiceTaskStep>{{DesktopTaskStatus::running, 0.0},
                                                                     {DesktopTaskStatus::running, 0.1},
                                                                     {DesktopTaskStatus::running, 0.3},
                                                                     {DesktopTaskStatus::running, 1.0},
                                                                     {DesktopTaskStatus::completed, 1.0}}));
    // One entry for each run, holding its forced flag: a single run, and a forced one.
    EXPECT_EQ(fake.forcedRuns, std::vector<bool>{true});
}

TEST_F(DesktopSyncServiceTest, BackgroundRefreshBeforeTheStackIsReadyCompletesAfterSayingSo) {
    ready = false;
    ConsoleCapture console;
    const QString id = service.refreshInBackground();

    // The steps at 0.3 and at 1.0 while running are missing since no sync took place. The task
    // still ends as completed and not as failed, because a stack that is not ready yet is an
    // expected state.
    EXPECT_EQ(runToEnd(id), (std::vector<DesktopSyncServiceTaskStep>{{DesktopTaskStatus::running, 0.0},
                                                                     {DesktopTaskStatus::running, 0.1},
                                                                     {DesktopTaskStatus::completed, 1.0}}));
    EXPECT_EQ(console.matching("DesktopSyncService: SyncManager not ready").size(), 1);
    EXPECT_TRUE(fake.forcedRuns.empty());
}

TEST_F(DesktopSyncServiceTest, ResumeRunsANormalSyncOnlyWhenThereIsASynchroniser) {
    ready = false;
    // With nothing to run, the returned future is already finished, so a caller that waits on it
    // is not held up.
    EXPECT_TRUE(service.onAppResume().isFinished());
    EXPECT_TRUE(fake.forcedRuns.empty());

    ready = true;
    service.onAppResume().waitForFinished();
    // A resume asks for a normal run, in contrast to the forced one of refreshInBackground().
    EXPECT_EQ(fake.forcedRuns, std::vector<bool>{false});
}

TEST_F(DesktopSyncServiceTest, StatusMapGivesTheSynchronisersStatusInItsOrder) {
    // Every field gets a value unlike its default, so one that is left out or mixed up in the map
    // shows in the comparison.
    fake.status.pendingCount = 4;
    fake.status.lastSyncAt = QDateTime(QDate(2024, 6, 1), QTime(8, 59, 30));
    fake.status.lastError = QStringLiteral("cloud unavailable");
    fake.status.isRunning = true;
    fake.status.progress = 0.5;
    fake.status.currentPhase = QStringLiteral("upload");
    fake.statistics.totalSyncRuns = 7;
    fake.statistics.currentPhase = QStringLiteral("upload");

    const Json map = service.statusMap();

    // The time is written with milliseconds and without a zone suffix. Comparing the whole map
    // also catches a key that was added or dropped.
    EXPECT_EQ(map, (Json{{"ready", true},
                         {"isRunning", true},
                         {"pending", 4},
                         {"progress", 0.5},
                         {"phase", "upload"},
                         {"lastSyncAt", "2024-06-01T08:59:30.000"},
                         {"lastError", "cloud unavailable"},
                         {"syncStats", syncStatisticsToJson(fake.statistics)}}))
        << map.dump();
    EXPECT_EQ(map["syncStats"]["totalSyncRuns"], 7);
}

// The fake's status is left at its defaults here, so neither an error nor an earlier sync exists,
// and null stands for both.
TEST_F(DesktopSyncServiceTest, StatusMapWithoutErrorOrPastSyncHoldsNulls) {
    const Json map = service.statusMap();
    EXPECT_TRUE(map["lastSyncAt"].is_null());
    EXPECT_TRUE(map["lastError"].is_null());
}

TEST(DesktopSyncServiceStackTest, BeforeTheOfflineStackIsReadyTheStatusIsOnlyNotReady) {
    // Declared first because the lookup below holds a reference to it and the service must not
    // outlive it.
    HybridOfflineBootstrap stack{HybridOfflineStackOptions{}};
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    DesktopBackgroundTaskManager tasks{clock};
    DesktopSyncService service{tasks, [&stack] { return DesktopSynchroniser::of(stack); }};

    // An exact comparison: none of the other keys may appear, not even with null or zero.
    EXPECT_EQ(service.statusMap(), (Json{{"ready", false}}));
    EXPECT_TRUE(service.onAppResume().isFinished());
}

} // namespace
} // namespace morvik
