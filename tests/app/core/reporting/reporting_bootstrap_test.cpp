/*
 * Runs the whole reporting stack as the desktop starts it, with commands going from the palette
 * through the task queue to the report history. ensureInitialized builds the stack and registers
 * the commands; before that its parts can't be reached. A command reads the signed-in user when it
 * runs, queues a task and returns, so the tests turn the event loop until the task has ended and
 * its history entry exists. Scheduled reports take the same path but with the roles stored in the
 * schedule. Anything the stack should find at startup must be in storage before start() is called.
 */
#include "app/core/reporting/reporting_bootstrap.h"

#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/reporting/report_history.h"
#include "app/core/reporting/report_registry.h"
#include "app/core/reporting/report_scheduler.h"

#include "reporting_engine_fixture.h"
#include "support/console_capture.h"

#include <stdexcept>

namespace morvik {
namespace {

using testing::ReportingDesk;
using testing::ReportingDesktop;

class ReportingBootstrapTest : public ::testing::Test {
protected:
    ReportingDesktopServices services() {
        return {.activity = desktop.activity,
                .tasks = desktop.tasks,
                .palette = palette,
                .database = desk.db,
                .fileIo = desk.fileIo,
                .files = desk.files,
                .notifications = desktop.notifications,
                .paths = *desk.desk.paths,
                .storage = desk.desk.storage,
                .taskManager = desktop.taskManager};
    }
    // Initialization is expected to be complete when the call returns, without a turn of the event
    // loop, so tests can use the bootstrap straight after this.
    void start() {
        const QFuture<void> started = bootstrap.ensureInitialized(services());
        ASSERT_TRUE(started.isFinished());
        ASSERT_TRUE(bootstrap.ready());
    }
    // Keeps the palette's order, which the test of the twelve commands compares.
    QStringList reportCommandIds() const {
        QStringList ids;
        for (const DesktopCommand& command : palette.commands())
            if (command.id.startsWith(QStringLiteral("report."))) ids << command.id;
        return ids;
    }
    // Runs the command and the event loop until its report task has ended and the run is recorded.
    void runReportCommand(const char* id) {
        ASSERT_TRUE(palette.execute(QString::fromLatin1(id)));
        ASSERT_TRUE(testing::waitForEventsUntil(
            [&] { return desktop.tasks.active().empty() && bootstrap.history().entries().size() == 1; }));
    }

    testing::ConsoleCapture console;
    ReportingDesk desk;
    // Built from desk and its clock, so desk must be declared first. Members are destroyed in
    // reverse order, which makes the bootstrap go before the services it was given.
    ReportingDesktop desktop{desk.desk, desk.clock};
    DesktopCommandPalette palette;
    std::optional<ReportingUser> user = ReportingUser{"u1", "accountant", QStringLiteral("s1")};
    // The callback looks at user each time it is called, so a test can sign out after startup by
    // resetting that member.
    ReportingBootstrap bootstrap{nullptr, nullptr, [this] { return user; }, desk.clock};
};

// The accessors throw while nothing is built, so a call made too early is reported instead of
// yielding a reference to nothing.
TEST_F(ReportingBootstrapTest, FieldsCannotBeReadBeforeTheStackIsBuilt) {
    EXPECT_FALSE(bootstrap.ready());
    EXPECT_THROW(bootstrap.engine(), std::logic_error);
    EXPECT_THROW(bootstrap.registry(), std::logic_error);
}

TEST_F(ReportingBootstrapTest, BuildsTheStackOnceWithTwelveReportCommandsAndSaysSo) {
    start();
    EXPECT_EQ(console.matching(QStringLiteral("ReportingBootstrap ready (definitions=35, templates=0)")).size(), 1);
    EXPECT_EQ(bootstrap.registry().all().size(), 35u);
    EXPECT_EQ(bootstrap.scheduler().timers().size(), 1u) << "the scheduler was started";
    EXPECT_EQ(
        reportCommandIds(),
        (QStringList{"report.students", "report.attendance", "report.fees", "report.pending_fees", "report.results",
                     "report.analytics_kpis", "report.bulk_students", "report.hr.employees", "report.hr.leave",
                     "report.payroll.summary", "report.hr.departments", "report.hr.designations"}));
    const DesktopCommand* pending = palette.find(QStringLiteral("report.pending_fees"));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->title, QStringLiteral("Generate Pending Fees Report"));
    EXPECT_EQ(pending->category, QStringLiteral("Reports"));
    // The keywords match the parts of the id report.pending_fees, split at the dot and the
    // underscore.
    EXPECT_EQ(pending->keywords, (QStringList{"report", "pending", "fees"}));
    const DesktopCommand* payroll = palette.find(QStringLiteral("report.payroll.summary"));
    ASSERT_TRUE(payroll);
    EXPECT_EQ(payroll->title, QStringLiteral("Generate Payroll Summary Report"));
    EXPECT_EQ(payroll->category, QStringLiteral("HR Reports"));

    // The address is kept to show that a second call leaves the same engine in place. The ready
    // line also stays at one, so nothing was announced again.
    ReportEngine* const engine = &bootstrap.engine();
    const QFuture<void> again = bootstrap.ensureInitialized(services());
    EXPECT_TRUE(again.isFinished());
    EXPECT_EQ(&bootstrap.engine(), engine);
    EXPECT_EQ(console.matching(QStringLiteral("ReportingBootstrap ready")).size(), 1);
}

TEST_F(ReportingBootstrapTest, StoredTemplatesAreCounted) {
    // Three stored entries with two different ids: the second "a" doesn't add to the count, which
    // gives templates=2. They are stored before start() because the ready line with the count is
    // written during initialization.
    ASSERT_TRUE(desk.desk.storage.setString(QStringLiteral("reporting.templates.v1"),
                                            QStringLiteral(R"([{"id": "a"}, {"id": "b"}, {"id": "a"}])")));
    start();
    EXPECT_EQ(console.matching(QStringLiteral("ReportingBootstrap ready (definitions=35, templates=2)")).size(), 1);
}

TEST_F(ReportingBootstrapTest, AReportCommandQueuesItsReportInPdfAsTheSignedInUser) {
    struct Case {
        const char* role;
        bool success;
        const char* message;
    };
    // Permission is decided when the report runs, not when it is queued. The teacher's command
    // therefore queues a task like the accountant's, and the refusal shows up later as a failed
    // history entry with its message.
    for (const Case& c : {Case{"accountant", true, "OK"}, Case{"teacher", false, "Permission denied: reports.fees"}}) {
        // Each role gets its own desk and bootstrap, so the task and history counts of 1 below
        // hold for the second role too.
        ReportingDesk caseDesk;
        ReportingDesktop caseDesktop{caseDesk.desk, caseDesk.clock};
        DesktopCommandPalette casePalette;
        ReportingBootstrap caseBootstrap{nullptr, nullptr,
                                         [&] {
                                             return std::optional<ReportingUser>({"u1", c.role, "s1"});
                                         },
                                         caseDesk.clock};
        caseBootstrap.ensureInitialized({.activity = caseDesktop.activity,
                                         .tasks = caseDesktop.tasks,
                                         .palette = casePalette,
                                         .database = caseDesk.db,
                                         .fileIo = caseDesk.fileIo,
                                         .files = caseDesk.files,
                                         .notifications = caseDesktop.notifications,
                                         .paths = *caseDesk.desk.paths,
                                         .storage = caseDesk.desk.storage,
                                         .taskManager = caseDesktop.taskManager});
        ASSERT_TRUE(casePalette.execute(QStringLiteral("report.pending_fees")));
        // Checked before the event loop turns: the task and its activity line must already exist
        // when execute returns.
        ASSERT_EQ(caseDesktop.tasks.tasks().size(), 1u);
        EXPECT_EQ(caseDesktop.tasks.tasks().front().kind, QStringLiteral("report"));
        EXPECT_EQ(caseDesktop.activityLines(QStringLiteral("report.queued")),
                  QStringList{"report.queued Report queued: fees.pending"});
        // Waits for both conditions, since an ended task alone doesn't show that the run has been
        // recorded.
        ASSERT_TRUE(testing::waitForEventsUntil(
            [&] { return caseDesktop.tasks.active().empty() && caseBootstrap.history().entries().size() == 1; }));
        const ReportHistoryEntry& entry = caseBootstrap.history().entries().front();
        EXPECT_EQ(entry.definitionId, QStringLiteral("fees.pending"));
        EXPECT_EQ(entry.format, ReportOutputFormat::pdf);
        EXPECT_EQ(entry.success, c.success) << c.role;
        EXPECT_EQ(entry.message, QString::fromLatin1(c.message));
        EXPECT_EQ(entry.userId, QStringLiteral("u1"));
        EXPECT_EQ(entry.schoolId, QStringLiteral("s1"));
        // The user's school is also put into the report's filters, not just into the entry.
        EXPECT_EQ(Json::parse(toStd(entry.filtersJson))["schoolId"], "s1");
    }
}

TEST_F(ReportingBootstrapTest, SignedOutTheCommandsRunNothing) {
    start();
    // Reset after start(), so the commands are already registered. They still execute successfully
    // but find no user and queue nothing.
    user.reset();
    for (const QString& id : reportCommandIds())
        ASSERT_TRUE(palette.execute(id)) << id.toStdString();
    // Gives work that was put off to the event loop the chance to appear before the lists are
    // checked for being empty.
    testing::drainEvents();
    EXPECT_TRUE(desktop.tasks.tasks().empty());
    EXPECT_TRUE(desktop.activity.feed().empty());
}

TEST_F(ReportingBootstrapTest, TheKpiCommandRecordsTheSchoolsFigures) {
    desk.putStudent("st1", "s1", "Asha Rao");
    desk.putStudent("st2", "s1", "Ravi Sen");
    // Belongs to another school than the signed-in user, so the summary counts two students and
    // not three.
    desk.putStudent("st3", "s2", "Other School");
    start();
    ASSERT_TRUE(palette.execute(QStringLiteral("report.analytics_kpis")));
    // Waits for the activity feed, since this command's result is an event there and the test
    // looks for no history entry.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !desktop.activity.feed().empty(); }));

    const DesktopActivityEvent& event = desktop.activity.feed().front();
    EXPECT_EQ(event.type, QStringLiteral("analytics.kpis"));
    EXPECT_EQ(event.summary, QStringLiteral("KPIs: students=2 fees=0.0"));
    EXPECT_TRUE(event.entityType.isEmpty());
}

TEST_F(ReportingBootstrapTest, TheSchedulerRunsADueScheduleThroughTheEngineWithItsStoredRoles) {
    ReportSchedule schedule;
    schedule.id = QStringLiteral("nightly");
    schedule.definitionId = QStringLiteral("fees.pending");
    schedule.cadence = ReportScheduleCadence::daily;
    // Differs on purpose from the signed-in accountant, who may run fees.pending. The refusal
    // expected at the end thus shows that the stored roles were used.
    schedule.userRoles = QStringList{"teacher"};
    // One second in the past by the test's clock, which makes the schedule due at the first tick.
    schedule.nextRunAt = desk.clock.now().addSecs(-1);
    Json stored = Json::array({schedule.toMap()});
    // Schedules are stored as one array under the scheduler's key, and have to be there before
    // start() for the scheduler to have them.
    ASSERT_TRUE(desk.desk.storage.setString(ReportScheduler::storageKey(), fromStd(stored.dump())));
    start();

    QFuture<int> ticked = bootstrap.scheduler().tick();
    ASSERT_TRUE(testing::waitForEventsUntil([&] {
        return ticked.isFinished() && desktop.tasks.active().empty() && bootstrap.history().entries().size() == 1;
    }));
    // The tick counts the schedule it started, even though the report itself is then refused.
    EXPECT_EQ(ticked.result(), 1);
    // The schedule keeps the id of the task it queued, which links it to that run.
    EXPECT_EQ(bootstrap.scheduler().schedules().front().lastJobId, desktop.tasks.tasks().front().id);
    EXPECT_EQ(bootstrap.history().entries().front().message, QStringLiteral("Permission denied: reports.fees"));
}

} // namespace
} // namespace morvik
