/*
 * Drives asynchronous tasks by hand and checks what the manager records and publishes about them.
 * ControlledWork hands the manager a body whose future and progress reporter the test keeps, and
 * the fixture's listener collects the published task copies in order. Recording and publishing
 * happen partly on the event loop, so the tests drain events between an action and the check of
 * its updates. Time comes from a clock the test controls, which makes each stamp exact. The last
 * tests turn task updates into job views and check their estimate of the time remaining.
 */
#include "app/core/desktop/desktop_background_task_manager.h"

#include "app/core/desktop/desktop_task_manager.h"
#include "app/core/utils/date_time_text.h"

#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QPromise>

#include <ostream>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::drainEvents;

// The checkpoint test spells this moment out as text, so a change here must be made there too.
const QDateTime taskStart(QDate(2024, 6, 1), QTime(9, 0));

// Work whose progress and end the test decides.
struct ControlledWork {
    // Null until the body has run. schedule() runs it before returning, so a test may call
    // progress or end() directly after scheduling, without draining events.
    std::shared_ptr<QPromise<FailureOr<void>>> promise;
    // A copy of the manager's reporter, kept so that a test can report after the body has returned
    // and even after the manager is gone.
    DesktopProgressReporter progress;

    // The lambda holds only a pointer to this object, so the object must stay in place and alive
    // until the manager has called the body.
    DesktopTaskBody body() {
        return [this](const DesktopProgressReporter& reporter) {
            progress = reporter;
            promise = std::make_shared<QPromise<FailureOr<void>>>();
            promise->start();
            return promise->future();
        };
    }
    // Call it at most once and only after the body has run. The result goes in before finish(),
    // because a finished future takes no further results.
    void end(FailureOr<void> outcome) {
        promise->addResult(outcome);
        promise->finish();
    }
};

// Collects every published update from the moment the fixture is built, so a test can compare the
// whole history and not just the last state.
class TaskManagerTest : public ::testing::Test {
protected:
    // QString::number prints the shortest common form, so 1.0 reads "1" and 0.4 reads "0.4". The
    // expected lists of the scenarios depend on that.
    QString event(const DesktopBackgroundTask& task) const {
        return desktopTaskStatusName(task.status) + ' ' + QString::number(task.progress);
    }
    QStringList events() const {
        QStringList list;
        for (const auto& task : published)
            list << event(task);
        return list;
    }

    // The order of these members matters: the clock is built before the manager that uses it, and
    // the subscription comes last so that it is destroyed before the vector its callback fills.
    ManualClock clock{taskStart};
    DesktopBackgroundTaskManager manager{clock};
    std::vector<DesktopBackgroundTask> published;
    Subscription subscription =
        manager.updates().listen([this](const DesktopBackgroundTask& task) { published.push_back(task); });
};

// One action of a scenario. The fraction is read only for progress and the error only for fail;
// the other kinds ignore both.
struct DesktopBackgroundTaskManagerTaskStep {
    enum Kind { progress, cancel, complete, fail, abandon } kind;
    double fraction = 0.0;
    const char* error = "";
};

// The events are the complete list of updates in order, and the last one must also match the task
// as stored. An empty consoleLine means the console is not checked.
struct TaskScenario {
    const char* name;
    std::vector<DesktopBackgroundTaskManagerTaskStep> steps;
    QStringList events;
    std::optional<QString> error = std::nullopt;
    QString consoleLine = {};

    // GoogleTest finds this overload by argument lookup and prints the scenario's name in place of
    // its raw bytes.
    friend void PrintTo(const TaskScenario& c, std::ostream* os) { *os << c.name; }
};

class TaskScenarios : public TaskManagerTest, public ::testing::WithParamInterface<TaskScenario> {};

// Plays the steps one by one and checks three views of the same task: the updates published, the
// record kept by the manager, and the line logged for a failure.
TEST_P(TaskScenarios, RecordAndPublishEachChange) {
    const auto& c = GetParam();
    ConsoleCapture console;
    ControlledWork work;
    const QString id = manager.schedule("backup", "Database Backup", work.body());
    // Lets the first "running 0" arrive before any step changes the task.
    drainEvents();
    for (const DesktopBackgroundTaskManagerTaskStep& step : c.steps) {
        // A step per second gives each end its own stamp. In the scenario that cancels and then
        // completes, the cancel is step 2 and the end is step 4, so the two "cancelled" updates
        // are stamped 09:00:02 and 09:00:04; with a still clock the strict comparison below would
        // fail.
        clock.advanceSeconds(1);
        switch (step.kind) {
        case DesktopBackgroundTaskManagerTaskStep::progress:
            work.progress(step.fraction);
            break;
        case DesktopBackgroundTaskManagerTaskStep::cancel:
            manager.cancel(id);
            break;
        case DesktopBackgroundTaskManagerTaskStep::complete:
            work.end({});
            break;
        case DesktopBackgroundTaskManagerTaskStep::fail:
            work.end(ServerFailure(step.error));
            break;
        case DesktopBackgroundTaskManagerTaskStep::abandon:
            // This is the only owner of the promise. Destroying a QPromise that has not finished
            // cancels and finishes its future, so the manager sees an end without a result.
            work.promise.reset();
            break;
        }
        // Draining after every step delivers its updates before the next step acts, so their order
        // in the list is the order of the steps.
        drainEvents();
    }

    EXPECT_EQ(events(), c.events);
    const auto task = manager.task(id);
    ASSERT_TRUE(task);
    EXPECT_EQ(event(*task), c.events.back());
    EXPECT_EQ(task->error, c.error);
    // A completion time and an active status exclude each other, whichever way the task ended.
    EXPECT_EQ(task->completedAt.has_value(), !task->isActive());
    // Each end and each cancel stamps its own time, so a second "cancelled" is later than the first.
    for (std::size_t i = 1; i < published.size(); ++i) {
        if (published[i - 1].completedAt && published[i].completedAt) {
            EXPECT_LT(*published[i - 1].completedAt, *published[i].completedAt);
        }
    }
    if (!c.consoleLine.isEmpty()) {
        EXPECT_GE(console.indexOf(c.consoleLine), 0) << console.lines().join('\n').toStdString();
    }
}

// Progress is clamped but may go backwards: 1.7 is recorded as 1, then -0.2 as 0, then 0.4 as it
// is. Completing sets 1, while failing or cancelling keeps the last value. After a cancel,
// progress is ignored and a normal end is published as a second "cancelled", yet a failure still
// turns the task into "failed" with its error. Cancelling a task that has already completed
// publishes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskScenarios,
    ::testing::Values(TaskScenario{"completing without progress ends at 1.0",
                                   {{DesktopBackgroundTaskManagerTaskStep::complete}},
                                   {"running 0", "completed 1"}},
                      TaskScenario{"progress is clamped to [0, 1]",
                                   {{DesktopBackgroundTaskManagerTaskStep::progress, 1.7},
                                    {DesktopBackgroundTaskManagerTaskStep::progress, -0.2},
                                    {DesktopBackgroundTaskManagerTaskStep::progress, 0.4},
                                    {DesktopBackgroundTaskManagerTaskStep::complete}},
                                   {"running 0", "running 1", "running 0", "running 0.4", "completed 1"}},
                      TaskScenario{"cancel then complete: cancelled twice, progress between ignored",
                                   {{DesktopBackgroundTaskManagerTaskStep::progress, 0.3},
                                    {DesktopBackgroundTaskManagerTaskStep::cancel},
                                    {DesktopBackgroundTaskManagerTaskStep::progress, 0.8},
                                    {DesktopBackgroundTaskManagerTaskStep::complete}},
                                   {"running 0", "running 0.3", "cancelled 0.3", "cancelled 0.3"}},
                      TaskScenario{"cancel then fail ends failed",
                                   {{DesktopBackgroundTaskManagerTaskStep::cancel},
                                    {DesktopBackgroundTaskManagerTaskStep::fail, 0, "disk full"}},
                                   {"running 0", "cancelled 0", "failed 0"},
                                   "disk full",
                                   "Background task Database Backup failed: disk full\n"},
                      TaskScenario{"cancel of a completed task changes nothing",
                                   {{DesktopBackgroundTaskManagerTaskStep::complete},
                                    {DesktopBackgroundTaskManagerTaskStep::cancel}},
                                   {"running 0", "completed 1"}},
                      TaskScenario{"failing keeps the progress reached",
                                   {{DesktopBackgroundTaskManagerTaskStep::progress, 0.5},
                                    {DesktopBackgroundTaskManagerTaskStep::fail, 0, "network down"}},
                                   {"running 0", "running 0.5", "failed 0.5"},
                                   "network down",
                                   "Background task Database Backup failed: network down"},
                      TaskScenario{"work dropped unfinished fails",
                                   {{DesktopBackgroundTaskManagerTaskStep::abandon}},
                                   {"running 0", "failed 0"},
                                   "abandoned before it finished"}));

// The future is finished before schedule() even sees it, and still the outcome waits for the event
// loop. A caller therefore has the id in hand before any update about it arrives.
TEST_F(TaskManagerTest, ScheduleReturnsBeforeTheOutcomeIsRecorded) {
    const QString id = manager.schedule("sync", "Desktop Sync", [](const DesktopProgressReporter&) {
        return QtFuture::makeReadyFuture(FailureOr<void>{});
    });
    EXPECT_EQ(manager.task(id)->status, DesktopTaskStatus::running);
    EXPECT_TRUE(published.empty()) << "published later on the event loop";

    // Both updates come out of this one drain, the start before the end, although the work was
    // over from the beginning.
    drainEvents();
    EXPECT_EQ(events(), (QStringList{"running 0", "completed 1"}));
    EXPECT_EQ(manager.task(id)->kind, "sync");
    EXPECT_EQ(manager.task(id)->name, "Desktop Sync");
}

// An exception thrown by the body does not leave schedule(): the caller still gets an id, and the
// text of the exception becomes the task's error.
TEST_F(TaskManagerTest, WorkThatThrowsWhenStartedFails) {
    ConsoleCapture console;
    // The lambda only throws, so its return type is written out; left to deduction it would be
    // void and not fit a task body.
    const QString id =
        manager.schedule("report", "Report Generation", [](const DesktopProgressReporter&) -> QFuture<FailureOr<void>> {
            throw std::runtime_error("no such report");
        });
    drainEvents();
    EXPECT_EQ(manager.task(id)->status, DesktopTaskStatus::failed);
    EXPECT_EQ(manager.task(id)->error, "no such report");
}

// Uses one task in each state: the first cancelled, the second running, the third completed. Only
// the second may be listed as active or touched by cancelAll().
TEST_F(TaskManagerTest, ActiveAndCancelAllFollowTheRegistryOrder) {
    ControlledWork first, second, third;
    const QString a = manager.schedule("backup", "Database Backup", first.body());
    const QString b = manager.schedule("sync", "Desktop Sync", second.body());
    const QString c = manager.schedule("report", "Report Generation", third.body());
    third.end({});
    drainEvents();

    // The cancel takes effect at once: active() leaves the task out before any event has been
    // processed, although its work has not ended.
    manager.cancel(a);
    const auto active = manager.active();
    ASSERT_EQ(active.size(), 1u) << "a cancelled task is no longer active while its work runs on";
    EXPECT_EQ(active[0].id, b);

    // The update for the cancel above is still queued. It has to be delivered before the list is
    // cleared, or it would be counted among the updates of cancelAll().
    drainEvents();
    published.clear();
    manager.cancelAll();
    drainEvents();
    ASSERT_EQ(published.size(), 1u) << "only the running task changes";
    EXPECT_EQ(published[0].id, b);
    EXPECT_EQ(manager.task(c)->status, DesktopTaskStatus::completed);
    EXPECT_TRUE(manager.active().empty());
}

// An id that is not registered is ignored, and cancelling it does not create an entry either.
TEST_F(TaskManagerTest, CancelOfAnUnknownIdPublishesNothing) {
    manager.cancel("no-such-task");
    drainEvents();
    EXPECT_TRUE(published.empty());
    EXPECT_TRUE(manager.tasks().empty());
}

// Compares the checkpoint with whole JSON objects, so an added, missing or renamed key fails the
// test as much as a wrong value.
TEST_F(TaskManagerTest, CheckpointListsEveryTaskInOrder) {
    // With no tasks the list is an empty array, not null, and the clock's time is still written.
    EXPECT_EQ(manager.checkpointAll(), (Json{{"at", "2024-06-01T09:00:00.000"}, {"tasks", Json::array()}}));

    ControlledWork first, second;
    const QString a = manager.schedule("backup", "Database Backup", first.body());
    const QString b = manager.schedule("sync", "Desktop Sync", second.body());
    // Moves only the end of the second task and the checkpoint itself to 09:00:05; the start times
    // stay at 09:00:00.
    clock.advanceSeconds(5);
    second.end(ServerFailure("offline"));
    drainEvents();

    const Json checkpoint = manager.checkpointAll();
    EXPECT_EQ(checkpoint["at"], "2024-06-01T09:00:05.000");
    ASSERT_EQ(checkpoint["tasks"].size(), 2u);
    // A running task keeps the keys for its completion time and error and writes them as null.
    // Tasks appear in the order they were scheduled, so the backup is first although the other one
    // ended earlier.
    EXPECT_EQ(checkpoint["tasks"][0], (Json{{"id", toStd(a)},
                                            {"name", "Database Backup"},
                                            {"kind", "backup"},
                                            {"status", "running"},
                                            {"progress", 0.0},
                                            {"startedAt", "2024-06-01T09:00:00.000"},
                                            {"completedAt", nullptr},
                                            {"error", nullptr}}));
    EXPECT_EQ(checkpoint["tasks"][1]["id"], toStd(b));
    EXPECT_EQ(checkpoint["tasks"][1]["status"], "failed");
    EXPECT_EQ(checkpoint["tasks"][1]["completedAt"], "2024-06-01T09:00:05.000");
    EXPECT_EQ(checkpoint["tasks"][1]["error"], "offline");
}

TEST_F(TaskManagerTest, LateListenerSeesNoReplay) {
    ControlledWork work;
    const QString id = manager.schedule("backup", "Database Backup", work.body());
    work.progress(0.5);
    // Delivers "running 0" and "running 0.5" while the late listener does not exist yet.
    drainEvents();

    std::vector<DesktopBackgroundTask> late;
    // Declared after the vector, so the subscription is gone before the vector its callback writes
    // to.
    const auto lateSubscription = manager.updates().listen([&](const DesktopBackgroundTask& t) { late.push_back(t); });
    drainEvents();
    EXPECT_TRUE(late.empty());

    work.end({});
    drainEvents();
    // Only the completion arrives. The two earlier updates are not sent again, so a listener that
    // needs the current state has to ask the manager for it.
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].status, DesktopTaskStatus::completed);
    EXPECT_EQ(late[0].id, id);
}

// Disposing cuts off the listeners but not the bookkeeping: the end of the work still reaches the
// record.
TEST_F(TaskManagerTest, NothingIsPublishedAfterDisposeButTasksAreStillRecorded) {
    ControlledWork work;
    const QString id = manager.schedule("backup", "Database Backup", work.body());
    // The start must be published before dispose(), otherwise the expected list would be empty.
    drainEvents();
    manager.dispose();
    work.progress(0.6);
    work.end({});
    drainEvents();

    EXPECT_EQ(events(), (QStringList{"running 0"}));
    EXPECT_EQ(manager.task(id)->status, DesktopTaskStatus::completed);
}

// A clock that counts its reads: the manager reads it whenever it records a change.
class DesktopBackgroundTaskManagerCountingClock final : public Clock {
public:
    QDateTime now() const override {
        ++reads;
        return taskStart;
    }
    // Mutable because now() is const in the interface.
    mutable int reads = 0;
};

// Shows the absence of late callbacks indirectly, by counting clock reads, since a destroyed
// manager cannot be asked anything.
TEST(DesktopBackgroundTaskManager, WorkOutlivingTheManagerIsHarmless) {
    // Declared outside the inner block because both the clock and the work have to outlive the
    // manager.
    DesktopBackgroundTaskManagerCountingClock clock;
    ControlledWork work;
    // Travels inside the body's closure. As long as the manager keeps a copy of that closure, or
    // anything made from it, the use count stays above 1.
    const auto heldByTheBody = std::make_shared<int>(0);
    {
        DesktopBackgroundTaskManager manager(clock);
        const DesktopTaskBody body = work.body();
        // The body is wrapped in a second lambda only to let the closure carry the shared pointer
        // along.
        manager.schedule("backup", "Database Backup",
                         [body, heldByTheBody](const DesktopProgressReporter& progress) { return body(progress); });
        drainEvents();
        ASSERT_EQ(manager.tasks().size(), 1u);
    }
    const int readsWhileAlive = clock.reads;

    // The work reports and ends after the manager is gone: nothing reaches it (it would read the
    // clock to record the progress's task or the outcome), and the result is dropped.
    work.progress(0.5);
    work.end({});
    drainEvents();

    EXPECT_EQ(clock.reads, readsWhileAlive) << "no callback into the destroyed manager";
    // The promise finishes normally even though nobody listens for its result any more.
    EXPECT_TRUE(work.promise->future().isFinished());
    EXPECT_EQ(heldByTheBody.use_count(), 1) << "the manager keeps nothing of the work once it is gone";
}

// The task manager builds its views from the background tasks' updates, so one report gives three
// views: the start, the progress and the end.
TEST(DesktopTaskManager, RunsReportsAsTasksAndRepublishesEveryUpdate) {
    ManualClock clock(taskStart);
    DesktopBackgroundTaskManager tasks(clock);
    DesktopTaskManager taskManager(tasks, clock);
    std::vector<DesktopJobView> views;
    const auto subscription = taskManager.jobViews().listen([&](const DesktopJobView& view) { views.push_back(view); });

    ControlledWork work;
    const QString id = taskManager.runReport(work.body());
    // Time has to pass before the progress is reported, because a view with no elapsed time
    // carries no estimate.
    clock.advanceSeconds(10);
    work.progress(0.25);
    drainEvents();
    work.end({});
    drainEvents();

    EXPECT_EQ(tasks.task(id)->kind, "report");
    EXPECT_EQ(tasks.task(id)->name, "Report Generation");
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[1].progress, 0.25);
    EXPECT_EQ(views[1].remainingMs, 30000) << "10 s for a quarter: 40 s in all";
    EXPECT_EQ(views[2].status, DesktopTaskStatus::completed);
    // A finished task has no remaining time at all, which is different from zero milliseconds.
    EXPECT_EQ(views[2].remainingMs, std::nullopt);
}

// One input for the estimate and its expected result; no value means that the view offers no
// estimate.
struct EstimateCase {
    const char* name;
    DesktopTaskStatus status;
    double progress;
    qint64 elapsedMs;
    std::optional<qint64> remainingMs;

    friend void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }
};

class JobViewEstimate : public ::testing::TestWithParam<EstimateCase> {};

// The estimate scales the elapsed time by the part left over the part done. At 0.3 after 1000 ms
// that is 1000 * 0.7 / 0.3 = 2333.3, rounded to 2333.
TEST_P(JobViewEstimate, ScalesTheElapsedTime) {
    const auto& c = GetParam();
    // Filled by position, so a new or moved field in the task type must be matched here. The view
    // measures the elapsed time from taskStart.
    DesktopBackgroundTask task{"id",       "Database Backup", "backup",     c.status,
                               c.progress, taskStart,         std::nullopt, std::nullopt};
    EXPECT_EQ(DesktopJobView::of(task, taskStart.addMSecs(c.elapsedMs)).remainingMs, c.remainingMs);
}

// Besides two ordinary values, the cases sit on the edges where no estimate is given: exactly 2%,
// fully done, nothing elapsed, and a status other than running.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobViewEstimate,
    ::testing::Values(EstimateCase{"half way", DesktopTaskStatus::running, 0.5, 4000, 4000},
                      EstimateCase{"a third, rounded", DesktopTaskStatus::running, 0.3, 1000, 2333},
                      EstimateCase{"at 2% no estimate yet", DesktopTaskStatus::running, 0.02, 1000, std::nullopt},
                      EstimateCase{"done", DesktopTaskStatus::running, 1.0, 1000, std::nullopt},
                      EstimateCase{"no time elapsed", DesktopTaskStatus::running, 0.5, 0, std::nullopt},
                      EstimateCase{"not running", DesktopTaskStatus::cancelled, 0.5, 4000, std::nullopt}));

} // namespace
} // namespace morvik
