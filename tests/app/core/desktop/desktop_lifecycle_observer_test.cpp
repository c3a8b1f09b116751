/*
 * Publishes application lifecycle states to an observer and checks what it does to the services
 * bound to it: tasks are checkpointed on pause, a sync starts on resume and tasks are cancelled on
 * detach. The fixture keeps one background task running, so cancelling has something to act on,
 * and a fake synchroniser notes each run. Reactions may arrive through the event loop, so the
 * tests run pending events before they look at results. Errors from a resumed sync are followed to
 * the console and the crash reporter.
 */
#include "app/core/desktop/desktop_lifecycle_observer.h"

#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_crash_reporter.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/safe_file_io.h"

#include "desktop_test_support.h"
#include "fake_synchroniser.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <QtCore/QPromise>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::drainEvents;
using testing::processEventsUntil;

// Counts its readings: a checkpoint of the tasks is stamped with the time, and nothing else the
// observer asks of the task manager reads it.
class DesktopLifecycleObserverCountingClock final : public Clock {
public:
    QDateTime now() const override {
        ++readings;
        return QDateTime(QDate(2024, 6, 1), QTime(9, 0));
    }
    // Mutable because now() is const yet has to count each call.
    mutable int readings = 0;
};

// One row of the state table. forcedRuns lists the expected sync runs in order, each entry telling
// whether that run was forced: {false} is one ordinary run and {} is none.
struct LifecycleCase {
    const char* name;
    AppLifecycleState state;
    bool checkpoints;
    std::vector<bool> forcedRuns;
    bool cancelsTasks;
    friend void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }
};

class DesktopLifecycleTest : public ::testing::Test {
protected:
    // The task returns the future of a promise that is never finished, so it stays running until
    // something cancels it. The events are drained before the observer is bound, so the task has
    // already started when a test publishes a state.
    DesktopLifecycleTest() {
        taskId = tasks.schedule("backup", "Backup", [this](const DesktopProgressReporter&) {
            work.start();
            return work.future();
        });
        drainEvents();
        observer.bind(&crash, &sync, &tasks);
    }

    testing::TemporaryFolder root;
    std::unique_ptr<NativePathResolver> paths = testing::resolverInside(root.path());
    SafeFileIo files;
    DesktopLifecycleObserverCountingClock clock;
    DesktopCrashReporter crash{files, *paths, clock};
    DesktopBackgroundTaskManager tasks{clock};
    QPromise<FailureOr<void>> work;
    QString taskId;
    bool ready = true;
    testing::FakeSynchroniser fake;
    // Built from tasks, fake and ready, so these three must stay declared above it.
    DesktopSyncService sync{tasks, fake.lookup(ready)};
    AppLifecycleSource source;
    DesktopLifecycleObserver observer;
};

class DesktopLifecycleChange : public DesktopLifecycleTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(DesktopLifecycleChange, ReactsByState) {
    const auto& c = GetParam();
    ConsoleCapture console;
    observer.attach(source);
    // Scheduling the task may already have read the clock, so only readings made after this point
    // count as a checkpoint.
    const int readingsBefore = clock.readings;

    source.publish(c.state);
    drainEvents();

    EXPECT_EQ(fake.forcedRuns, c.forcedRuns);
    EXPECT_EQ(tasks.task(taskId)->status, c.cancelsTasks ? DesktopTaskStatus::cancelled : DesktopTaskStatus::running);
    // The detached row skips this check, so its false for checkpoints is not compared with
    // anything.
    if (!c.cancelsTasks) {
        EXPECT_EQ(clock.readings > readingsBefore, c.checkpoints);
    }
    EXPECT_TRUE(console.matching("DesktopLifecycle").isEmpty());
    EXPECT_TRUE(crash.reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopLifecycleChange,
    ::testing::Values(LifecycleCase{"paused checkpoints the tasks", AppLifecycleState::paused, true, {}, false},
                      LifecycleCase{"resumed starts a normal sync", AppLifecycleState::resumed, false, {false}, false},
                      LifecycleCase{"inactive does nothing", AppLifecycleState::inactive, false, {}, false},
                      LifecycleCase{"hidden does nothing", AppLifecycleState::hidden, false, {}, false},
                      LifecycleCase{"detached cancels all tasks", AppLifecycleState::detached, false, {}, true}));

TEST_F(DesktopLifecycleTest, AResumeErrorIsLoggedAndReachesTheCrashReporter) {
    fake.runError = std::make_exception_ptr(std::runtime_error("sync store locked"));
    ConsoleCapture console;

    // Called directly, without attaching to a source: the observer reacts to the state itself, and
    // attach() only connects it to published ones.
    observer.didChangeAppLifecycleState(AppLifecycleState::resumed);
    ASSERT_TRUE(processEventsUntil([&] { return !crash.reports().empty(); }));

    EXPECT_EQ(crash.reports().front().error, "sync store locked");
    EXPECT_FALSE(crash.reports().front().stack.isEmpty());
    const auto lines = console.matching("DesktopLifecycle resume: ");
    ASSERT_EQ(lines.size(), 1);
    // The line break straight after the message shows that the console entry goes on past it, so
    // only its beginning is compared.
    EXPECT_TRUE(lines.first().startsWith("DesktopLifecycle resume: sync store locked\n"))
        << lines.first().toStdString();
}

TEST_F(DesktopLifecycleTest, UnboundServicesAreSkipped) {
    DesktopLifecycleObserver unbound;
    // The fixture's own services exist but are not handed over. A running task, no sync runs and a
    // silent console then show that none of the three states touched them.
    unbound.bind(nullptr, nullptr, nullptr);
    ConsoleCapture console;
    for (auto state : {AppLifecycleState::paused, AppLifecycleState::resumed, AppLifecycleState::detached})
        unbound.didChangeAppLifecycleState(state);
    drainEvents();

    EXPECT_TRUE(fake.forcedRuns.empty());
    EXPECT_EQ(tasks.task(taskId)->status, DesktopTaskStatus::running);
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(DesktopLifecycleTest, AttachesOnlyOnce) {
    observer.attach(source);
    // A second subscription would deliver the state twice and give {false, false} below.
    observer.attach(source);
    EXPECT_TRUE(observer.isAttached());

    source.publish(AppLifecycleState::resumed);
    drainEvents();
    EXPECT_EQ(fake.forcedRuns, std::vector<bool>{false});
}

} // namespace
} // namespace morvik
