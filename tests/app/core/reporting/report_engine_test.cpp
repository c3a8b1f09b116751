/*
 * Runs reports through the engine directly, in the background, from a schedule and in bulk, and
 * checks the traces each way leaves: history entries, notifications, activity lines, the task's
 * state and the cache. Direct runs are awaited through their future. Background and scheduled runs
 * answer with a task id, and the test then turns the event loop until the task has ended and the
 * history has caught up.
 */
#include "app/core/reporting/report_engine.h"

#include "reporting_engine_fixture.h"

#include <QtCore/QFileInfo>

namespace morvik {
namespace {

using testing::awaitedReport;
using testing::ReportingDesk;
using testing::ReportingDesktop;
using testing::ReportingEngineStack;
using testing::reportRequestOf;

class ReportEngineTest : public ::testing::Test {
protected:
    // Runs the event loop until the task has ended and its run is in the history.
    DesktopBackgroundTask finishedTask(const QString& taskId, std::size_t historyEntries = 1) {
        // The task's end and its history entry are awaited together, since either may be seen
        // first. The number of entries is compared for equality, so a test with several recorded
        // runs has to pass its own count.
        EXPECT_TRUE(testing::waitForEventsUntil([&] {
            const auto task = desktop.tasks.task(taskId);
            return task && !task->isActive() && stack.history.entries().size() == historyEntries &&
                   desktop.tasks.task(taskId)->completedAt;
        }));
        // Lets events that the last step queued arrive before the caller looks at the results.
        testing::drainEvents();
        // If the wait ran out and the task is unknown, a default task is returned, so the caller's
        // expectations fail instead of an empty optional being read.
        return desktop.tasks.task(taskId).value_or(DesktopBackgroundTask{});
    }

    ReportingDesk desk;
    // Built from the desk and its clock, and the stack from both, so these three members must keep
    // their order.
    ReportingDesktop desktop{desk.desk, desk.clock};
    ReportingEngineStack stack{desk, desktop};
};

TEST_F(ReportEngineTest, EveryRunIsRecordedNotifiedAndLoggedAndTheSecondComesFromTheCache) {
    desk.putStudent("st1", "s1", "Asha Rao");
    const ReportRequest request = reportRequestOf("students.list", ReportOutputFormat::csv);
    // Awaited to its end before the second run starts; the second can only be served from the
    // cache once this result is stored.
    const ReportResult first = awaitedReport(stack.engine.generate(request));
    const ReportResult second = awaitedReport(stack.engine.generate(request));
    // Notifications are delivered on demand here, so this comes before their lines are read.
    desktop.deliverNotifications();

    EXPECT_EQ(first.message, QStringLiteral("OK"));
    EXPECT_EQ(second.message, QStringLiteral("Served from cache"));
    EXPECT_EQ(second.path, first.path);
    // Guards the two indexed reads below. A run served from the cache still gets its own entry and
    // job id.
    ASSERT_EQ(stack.history.entries().size(), 2u);
    EXPECT_EQ(stack.history.entries()[0].id, first.jobId);
    EXPECT_EQ(stack.history.entries()[1].id, second.jobId);
    EXPECT_EQ(desktop.notificationLines(),
              (QStringList{"Report ready: students.list · 1 rows", "Report ready: students.list · 1 rows"}));
    EXPECT_EQ(desktop.activityLines(QStringLiteral("report.")),
              (QStringList{"report.generated Report students.list (1 rows)",
                           "report.generated Report students.list (1 rows)"}));
    // The front of the feed is the newest entry, hence the second run's details.
    EXPECT_EQ(desktop.activity.feed().front().details, second.toMap());
}

TEST_F(ReportEngineTest, AFailedBackgroundRunFailsItsTaskAndIsReported) {
    // The teacher role is refused this report, so the run fails without needing any data.
    const QString taskId = stack.engine.generateInBackground(
        reportRequestOf("payroll.summary", ReportOutputFormat::pdf, {QStringLiteral("teacher")}));
    const DesktopBackgroundTask task = finishedTask(taskId);

    EXPECT_EQ(task.kind, QStringLiteral("report"));
    EXPECT_EQ(task.name, QStringLiteral("Report Generation"));
    EXPECT_EQ(task.status, DesktopTaskStatus::failed);
    EXPECT_EQ(task.error, QStringLiteral("Permission denied: reports.payroll"));
    EXPECT_FALSE(stack.history.entries().back().success);
    EXPECT_EQ(desktop.notificationLines(), QStringList{"Error: Permission denied: reports.payroll"});
    EXPECT_EQ(desktop.activityLines(QStringLiteral("report.")),
              (QStringList{"report.queued Report queued: payroll.summary",
                           "report.failed Report failed: Permission denied: reports.payroll"}));
}

TEST_F(ReportEngineTest, ABackgroundRunPassesItsProgressOnAndCompletesItsTask) {
    std::vector<double> progress;
    // Listening starts before the run so that the first value, 0.0, is caught. Updates in other
    // states are skipped and add no values.
    const Subscription seen = desktop.tasks.updates().listen([&](const DesktopBackgroundTask& task) {
        if (task.status == DesktopTaskStatus::running) progress.push_back(task.progress);
    });
    const QString taskId = stack.engine.generateInBackground(reportRequestOf("students.list", ReportOutputFormat::pdf));
    const DesktopBackgroundTask task = finishedTask(taskId);

    EXPECT_EQ(task.status, DesktopTaskStatus::completed);
    // The leading 0.0 is the task's start; the other six values match the six stages of a fresh
    // run, from validating at 0.02 to done at 1.0.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.02, 0.1, 0.35, 0.55, 0.85, 1.0}));
    EXPECT_TRUE(stack.history.entries().back().success);
}

TEST_F(ReportEngineTest, ATaskCancelledInTheTaskManagerEndsItsRunCancelledWithoutAnErrorNotification) {
    const QString taskId = stack.engine.generateInBackground(reportRequestOf("students.list", ReportOutputFormat::pdf));
    // Cancelled before the test turns the event loop again, so the run meets the cancellation when
    // it goes on.
    desktop.tasks.cancel(taskId);
    const DesktopBackgroundTask task = finishedTask(taskId);
    // Delivered first, so that the empty list below means nothing was raised and not that
    // something is still waiting.
    desktop.deliverNotifications();

    EXPECT_EQ(task.status, DesktopTaskStatus::cancelled);
    const ReportHistoryEntry& entry = stack.history.entries().back();
    EXPECT_FALSE(entry.success);
    EXPECT_EQ(entry.message, QStringLiteral("Cancelled"));
    EXPECT_FALSE(entry.path);
    EXPECT_TRUE(desktop.notificationLines().isEmpty());
    // A cancelled run is logged as failed even though the user gets no error notification.
    EXPECT_EQ(desktop.activityLines(QStringLiteral("report.failed")),
              QStringList{"report.failed Report failed: Cancelled"});
}

TEST_F(ReportEngineTest, AScheduledRunAnswersItsTaskId) {
    ReportSchedule schedule;
    schedule.definitionId = QStringLiteral("hr.leave");
    // The future ends with the task's id and not with the report, so the run itself still has to
    // be awaited.
    const auto taskId = awaitedReport(stack.engine.runScheduled(schedule));
    ASSERT_TRUE(taskId);
    EXPECT_EQ(finishedTask(*taskId).kind, QStringLiteral("report"));
    EXPECT_EQ(stack.history.entries().back().definitionId, QStringLiteral("hr.leave"));
}

TEST_F(ReportEngineTest, ABulkRunWritesTheFixedFileAndRecordsNothing) {
    desk.putStudent("st1", "s1", "Asha Rao");
    desk.putStudent("st2", "s2", "Other School");
    struct Case {
        ReportingUser user;
        const char* summary;
        qint64 rows;
    };
    // The administrator gets one row of the two students stored, as the other belongs to s2. The
    // student's run fails, and the failure is counted in the summary while the bulk call itself
    // still ends normally.
    for (const Case& c : {Case{{"u1", "schooladmin", "s1"}, "Generated 1 document(s)", 1},
                          Case{{"u2", "student", "s1"}, "Completed with 1 failure(s)", 0}}) {
        const BulkReportResult bulk = awaitedReport(stack.engine.generateBulk(c.user));
        EXPECT_EQ(bulk.summary(), QString::fromLatin1(c.summary));
        ASSERT_EQ(bulk.results.size(), 1u);
        EXPECT_EQ(bulk.results[0].rowCount, c.rows) << "only the user's school";
        if (bulk.results[0].success)
            EXPECT_EQ(QFileInfo(bulk.results[0].path.value_or(QString())).fileName(),
                      QStringLiteral("bulk_all_students.pdf"));
    }
    // Late events get their chance first; otherwise the checks for emptiness could pass too early.
    testing::drainEvents();
    EXPECT_TRUE(stack.history.entries().empty());
    EXPECT_TRUE(desktop.activityLines(QStringLiteral("report.")).isEmpty());
    EXPECT_TRUE(desktop.notificationLines().isEmpty());
    EXPECT_EQ(desk.cache.size(), 0u);
}

} // namespace
} // namespace morvik
