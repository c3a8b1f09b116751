/*
 * Starts the whole desktop through the bootstrap fixture and drives it by palette commands and
 * shortcut handlers, then reads the effect from the service concerned: window records, background
 * tasks, the activity feed, the workspace profile or the reports history. The helpers run a
 * command or shortcut and then drain the event loop, so most effects can be read at once. Work
 * that ends later, such as a report run or a layout change being applied, is waited for with a
 * condition. Navigation and bank export go through callbacks that a test binds to the bootstrap,
 * and the signed-in user is a fixture value that a test sets.
 */
#include "app/core/desktop/desktop_default_commands.h"
#include "app/core/desktop/desktop_module_commands.h"

#include "app/core/desktop/desktop_bootstrap_fixture.h"

#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_center_notification.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_shortcut_engine.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/desktop/desktop_window_state.h"
#include "app/core/desktop/desktop_workspace_manager.h"
#include "app/core/reporting/report_registry.h"
#include "app/core/reporting/reporting_bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/reporting/report_history.h"

#include <QtCore/QFileInfo>

namespace morvik {
namespace {

// Gives the tests short access to the started desktop. The accessors return references into the
// bootstrap, so they show its present state and not a snapshot.
class DesktopCommandsTest : public testing::DesktopBootstrapFixture {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works on a desktop that
    // did not start.
    void SetUp() override { ASSERT_TRUE(start()); }

    DesktopCommandPalette& palette() { return bootstrap->commandPalette(); }
    const std::vector<DesktopWindowRecord>& windows() { return bootstrap->multiWindow().records(); }

    // Opens the palette first, so a test that finds it closed afterwards knows that the command
    // closed it. A failed ASSERT leaves only this helper and the calling test goes on, which is
    // why the id is added to the message.
    void run(const char* commandId) {
        palette().open();
        ASSERT_TRUE(palette().execute(QString::fromLatin1(commandId))) << commandId;
        testing::drainEvents();
    }
    // Calls the handler of the binding directly, with no key event involved. Unlike run() it
    // leaves the palette as it is, which matters for shortcuts that depend on whether it is open.
    // A binding without a handler fails the check, since calling an empty function would throw.
    void press(const char* shortcutId) {
        const DesktopShortcutBinding* binding = bootstrap->shortcuts().find(QString::fromLatin1(shortcutId));
        ASSERT_TRUE(binding && binding->onActivate) << shortcutId;
        binding->onActivate();
        testing::drainEvents();
    }
    // Gives JSON null if no window of the kind is recorded. Null differs from an empty object, so
    // comparing with Json::object() also proves that the window was opened.
    Json windowPayload(DesktopWindowKind kind) {
        for (const DesktopWindowRecord& record : windows())
            if (record.kind == kind) return record.payload;
        return nullptr;
    }
    // Waits until applying has finished, so that a following switch starts from the wanted profile
    // and not from the one before.
    void applyAndWait(DesktopLayoutProfile profile) {
        const auto applied = bootstrap->workspace().applyProfile(profile);
        ASSERT_TRUE(testing::waitForEventsUntil([&] { return applied.isFinished(); }));
    }
    // Drains once more before reading, so a profile change still queued by a command is seen.
    DesktopLayoutProfile profileAfterWrites() {
        testing::drainEvents();
        return bootstrap->workspace().current().profile;
    }
    // Returns the summaries oldest first. A test can then note the size, run a command and take
    // mid(size) to get exactly what that command added, in the order it was recorded.
    QStringList activitySummaries() {
        QStringList summaries;
        for (const DesktopActivityEvent& event : bootstrap->activityCenter().feed())
            summaries.prepend(event.summary); // the feed is newest first
        return summaries;
    }
    // Returns copies, so the result stays usable when later commands change the task list.
    std::vector<DesktopBackgroundTask> tasksOfKind(const char* kind) {
        std::vector<DesktopBackgroundTask> found;
        for (const DesktopBackgroundTask& task : bootstrap->tasks().tasks())
            if (task.kind == QLatin1String(kind)) found.push_back(task);
        return found;
    }
};

// The handled shortcuts are compared in binding order, so moving a binding changes the result too.
// Every command has an action here, in contrast to a bare palette, because starting the desktop
// wires them.
TEST_F(DesktopCommandsTest, TenShortcutsHaveHandlersAndEveryCommandAnAction) {
    QStringList handled;
    for (const DesktopShortcutBinding& binding : bootstrap->shortcuts().bindings())
        if (binding.onActivate) handled << binding.id;
    EXPECT_EQ(handled, (QStringList{"print", "backup", "export", "settings", "command_palette", "layout_switch",
                                    "escape", "confirm", "reload", "fullscreen"}));
    for (const DesktopCommand& command : palette().commands())
        EXPECT_TRUE(command.action) << command.id.toStdString();
}

// Nine openings leave six records, since a second opening of a kind reuses its record and replaces
// the payload. The backup window shows this: its task id goes from "palette" to "manual" and back
// to "palette". The task id tells which way the window was opened.
TEST_F(DesktopCommandsTest, ThePaletteAndTheShortcutsOpenTheSecondaryWindowsWithTheirTaskIds) {
    run("action.backup");
    EXPECT_EQ(windowPayload(DesktopWindowKind::backupProgress), (Json{{"taskId", "palette"}}));
    press("backup");
    EXPECT_EQ(windowPayload(DesktopWindowKind::backupProgress), (Json{{"taskId", "manual"}}));
    run("nav.backup");
    EXPECT_EQ(windowPayload(DesktopWindowKind::backupProgress), (Json{{"taskId", "palette"}}));

    run("action.export");
    EXPECT_EQ(windowPayload(DesktopWindowKind::exportProgress), (Json{{"taskId", "palette"}}));
    press("export");
    EXPECT_EQ(windowPayload(DesktopWindowKind::exportProgress), (Json{{"taskId", "manual"}}));

    run("action.import");
    EXPECT_EQ(windowPayload(DesktopWindowKind::importProgress), (Json{{"taskId", "palette"}}));
    run("action.print");
    EXPECT_EQ(windowPayload(DesktopWindowKind::printPreview), Json::object());
    run("nav.reports");
    EXPECT_EQ(windowPayload(DesktopWindowKind::reports), Json::object());
    press("settings");
    EXPECT_EQ(windowPayload(DesktopWindowKind::settings), Json::object());
    EXPECT_EQ(windows().size(), 6u) << "one record per kind";
}

TEST_F(DesktopCommandsTest, SyncAndFullScreenReachTheirServices) {
    run("action.sync");
    press("reload");
    // One task from the command and one from the shortcut, so both reach the same service and
    // neither request is merged into the other.
    EXPECT_EQ(tasksOfKind("sync").size(), 2u);

    // Compared with the state found at the start, so the test holds whether or not the window
    // begins in full screen.
    const bool fullscreen = bootstrap->window().state().fullscreen;
    press("fullscreen");
    EXPECT_EQ(bootstrap->window().state().fullscreen, !fullscreen);
    press("fullscreen");
    EXPECT_EQ(bootstrap->window().state().fullscreen, fullscreen);
}

TEST_F(DesktopCommandsTest, CommandsWithoutAnEffectOnlyCloseThePalette) {
    for (const char* id : {"action.restore", "nav.attendance"}) {
        SCOPED_TRACE(id);
        std::vector<QString> executed;
        // Subscribed anew in each round, so the list holds the events of one command only. The
        // subscription must live until run() has drained the events.
        const auto listening = palette().executed().listen([&](const DesktopCommand& c) { executed.push_back(c.id); });
        run(id);
        EXPECT_EQ(executed, std::vector<QString>{QString::fromLatin1(id)});
        EXPECT_FALSE(palette().isOpen());
    }
    // Checked after both commands have run: neither has opened a window, queued a task or changed
    // the layout.
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(bootstrap->tasks().tasks().empty());
    EXPECT_EQ(bootstrap->workspace().current().profile, DesktopLayoutProfile::defaultLayout);
}

TEST_F(DesktopCommandsTest, EscapeAndConfirmActOnlyWhileThePaletteIsOpen) {
    std::vector<QString> executed;
    const auto listening = palette().executed().listen([&](const DesktopCommand& c) { executed.push_back(c.id); });
    // Pressed while the palette is closed: confirm must not run the first result, and escape must
    // not open anything.
    press("confirm");
    press("escape");
    EXPECT_TRUE(executed.empty());
    EXPECT_FALSE(palette().isOpen());

    palette().open();
    press("escape");
    EXPECT_FALSE(palette().isOpen());

    palette().open();
    press("confirm");
    // With the desktop wired, a report command sorts before "Close Command Palette", which is
    // first in a bare palette.
    EXPECT_EQ(executed, std::vector<QString>{QStringLiteral("report.bulk_students")}) << "the first title for no query";
    EXPECT_FALSE(palette().isOpen());
}

// Each press changes the state once, giving true and then false.
TEST_F(DesktopCommandsTest, ThePaletteShortcutTogglesItAndPaletteCloseClosesIt) {
    std::vector<bool> states;
    const auto listening = palette().openChanges().listen([&](bool open) { states.push_back(open); });
    press("command_palette");
    press("command_palette");
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    palette().open();
    // The event of opening is delivered and then cleared, so the single false that remains belongs
    // to the command. Two of them would mean that execute() closed the palette as well as the
    // action.
    testing::drainEvents();
    states.clear();
    ASSERT_TRUE(palette().execute(QStringLiteral("palette.close")));
    testing::drainEvents();
    EXPECT_EQ(states, std::vector<bool>{false}) << "closed once, by its action";
}

TEST_F(DesktopCommandsTest, LayoutCommandsAndTheLayoutSwitchApplyProfiles) {
    struct SwitchCase {
        DesktopLayoutProfile from;
        DesktopLayoutProfile to;
    };
    // The cases cover the wrap from principal back to the default layout, a start from custom and
    // a plain step forward. From custom the switch lands on teacher, the same step as from the
    // default layout.
    for (const SwitchCase c : {SwitchCase{DesktopLayoutProfile::principal, DesktopLayoutProfile::defaultLayout},
                               SwitchCase{DesktopLayoutProfile::custom, DesktopLayoutProfile::teacher},
                               SwitchCase{DesktopLayoutProfile::teacher, DesktopLayoutProfile::accounts}}) {
        SCOPED_TRACE(desktopLayoutProfileNames().name(c.from).toStdString());
        applyAndWait(c.from);
        press("layout_switch");
        EXPECT_EQ(profileAfterWrites(), c.to);
    }
    // A custom profile is the default layout once current, so the switch goes on from there; from custom
    // itself it starts at the first profile.
    EXPECT_EQ(nextLayoutProfile(DesktopLayoutProfile::custom), DesktopLayoutProfile::defaultLayout);

    run("workspace.library");
    EXPECT_EQ(profileAfterWrites(), DesktopLayoutProfile::library);
    run("workspace.default");
    EXPECT_EQ(profileAfterWrites(), DesktopLayoutProfile::defaultLayout);
    // An id that names no profile falls back to the default layout instead of failing.
    EXPECT_EQ(workspaceCommandProfile(QStringLiteral("workspace.unknown")), DesktopLayoutProfile::defaultLayout);
    EXPECT_EQ(workspaceCommandProfile(QStringLiteral("workspace.exam")), DesktopLayoutProfile::exam);
}

// A navigation command leaves an event in the activity feed even though no navigator is bound
// here.
TEST_F(DesktopCommandsTest, NavigationCommandsRecordWhereTheyLeadAndCloseThePalette) {
    run("nav.hr");
    ASSERT_FALSE(bootstrap->activityCenter().feed().empty());
    // A reference into the feed, so it is read completely before the next command adds an event.
    const DesktopActivityEvent& opened = bootstrap->activityCenter().feed().front();
    EXPECT_EQ(opened.summary, QStringLiteral("Open /dashboard/hr"));
    EXPECT_EQ(opened.type, QStringLiteral("hr.navigate"));
    EXPECT_EQ(opened.entityType, QStringLiteral("hr"));
    EXPECT_EQ(opened.entityId, QStringLiteral("/dashboard/hr"));
    EXPECT_FALSE(palette().isOpen());

    run("nav.transport.workflow");
    // The type carries the module name "transport", although the path places the screen under
    // "facilities".
    EXPECT_EQ(bootstrap->activityCenter().feed().front().type, QStringLiteral("transport.navigate"));
    EXPECT_EQ(bootstrap->activityCenter().feed().front().entityId,
              QStringLiteral("/dashboard/facilities/transport/workflow"));
}

// Each command records the request first and the opening of the payroll screen second. The
// navigator is called once for each command, with the same location.
TEST_F(DesktopCommandsTest, ThePayrollCommandsOpenThePayrollDeskAndRunNothingThemselves) {
    QStringList visited;
    bootstrap->setNavigator([&](const QString& location) { visited << location; });
    run("action.hr.payroll_process");
    // Only the last two entries are compared, as the feed may already hold others from starting
    // the desktop.
    EXPECT_EQ(activitySummaries().mid(activitySummaries().size() - 2),
              (QStringList{"Payroll process requested from command palette", "Open /dashboard/hr/payroll"}));
    EXPECT_TRUE(tasksOfKind("report").empty()) << "no run is reported for work the command did not do";

    const auto before = activitySummaries().size();
    run("action.hr.bank_export");
    EXPECT_EQ(activitySummaries().mid(before), (QStringList{"Bank export requested", "Open /dashboard/hr/payroll"}));
    EXPECT_EQ(visited, (QStringList{"/dashboard/hr/payroll", "/dashboard/hr/payroll"}));
}

// Once the frame binds the payroll side's export, the bank command writes the file through it and leaves
// the screen where it is; released, the command opens the payroll desk again.
TEST_F(DesktopCommandsTest, TheBankExportCommandWritesThroughTheBoundExport) {
    QStringList visited;
    bootstrap->setNavigator([&](const QString& location) { visited << location; });
    int exported = 0;
    // While a callback is bound it takes the place of the navigation, so the request is the last
    // entry in the feed and no "Open" entry follows it.
    bootstrap->setBankTransferExport([&] { ++exported; });
    run("action.hr.bank_export");
    EXPECT_EQ(exported, 1);
    EXPECT_TRUE(visited.isEmpty());
    EXPECT_EQ(activitySummaries().back(), QStringLiteral("Bank export requested"));
    EXPECT_FALSE(palette().isOpen());

    // An empty function releases the binding. The count stays at 1 and the location is visited
    // again, which shows that the choice is made when the command runs and not when it is wired.
    bootstrap->setBankTransferExport({});
    run("action.hr.bank_export");
    EXPECT_EQ(exported, 1);
    EXPECT_EQ(visited, QStringList{"/dashboard/hr/payroll"});
}

struct OpenCommandCase {
    const char* id;
    const char* location;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base and make its members
// ambiguous.
class DesktopOpenCommands : public DesktopCommandsTest, public ::testing::WithParamInterface<OpenCommandCase> {};

// Compares the visited location and the route lookup with the same table entry, so the two cannot
// drift apart. The second run, with the navigator removed, must leave the visited list as it was.
TEST_P(DesktopOpenCommands, GoToTheirScreenThroughTheNavigator) {
    QStringList visited;
    bootstrap->setNavigator([&](const QString& location) { visited << location; });
    run(GetParam().id);
    EXPECT_EQ(visited, QStringList{QString::fromLatin1(GetParam().location)});
    EXPECT_EQ(desktopModuleCommandRoute(QString::fromLatin1(GetParam().id)), QString::fromLatin1(GetParam().location));
    bootstrap->setNavigator({});
    run(GetParam().id);
    EXPECT_EQ(visited.size(), 1) << "without a navigator the command only records where it leads";
}

// The paths cannot be derived from the ids: "nav.transport" leads below "facilities" and
// "nav.exam.engine" ends in "result-engine". Each pair is therefore written out.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopOpenCommands,
    ::testing::Values(OpenCommandCase{"nav.hr", "/dashboard/hr"},
                      OpenCommandCase{"nav.payroll", "/dashboard/hr/payroll"},
                      OpenCommandCase{"nav.accounting.trial", "/dashboard/financials/trial-balance"},
                      OpenCommandCase{"nav.students.lifecycle", "/dashboard/students/lifecycle"},
                      OpenCommandCase{"nav.exam.engine", "/dashboard/academics/examination/result-engine"},
                      OpenCommandCase{"nav.comm.circulars", "/dashboard/communications/circulars"},
                      OpenCommandCase{"nav.fees.workflow", "/dashboard/financials/collection-workflow"},
                      OpenCommandCase{"nav.library.workflow", "/dashboard/library/workflow"},
                      OpenCommandCase{"nav.transport", "/dashboard/facilities/transport"},
                      OpenCommandCase{"nav.inventory.workflow", "/dashboard/inventory/workflow"}));

// Follows one desktop from nobody signed in to an HR manager. The user is looked up when a command
// runs, so setting it after the start is enough.
TEST_F(DesktopCommandsTest, ReportCommandsQueueAPdfAsTheSignedInUser) {
    run("report.hr.employees");
    EXPECT_TRUE(tasksOfKind("report").empty()) << "nobody signed in: nothing is queued";
    EXPECT_FALSE(palette().isOpen());

    // The notices "HR report queued" delivered after running the command.
    const auto queue = [&](const char* id) {
        run(id);
        delays.advance(std::chrono::seconds(1));
        testing::drainEvents();
        const auto history = bootstrap->notificationCenter().history();
        return std::count_if(history.begin(), history.end(), [](const DesktopCenterNotification& n) {
            return n.title == u"HR report queued" && n.category == u"success";
        });
    };
    reportingUser = ReportingUser{
        .userId = QStringLiteral("hr-1"), .role = QStringLiteral("hrmanager"), .schoolId = QStringLiteral("school-a")};
    EXPECT_EQ(queue("report.hr.employees"), 1) << "HR report queued";
    EXPECT_EQ(tasksOfKind("report").size(), 1u);
    // Queuing leaves two entries, one with the report id and one with its title.
    const QStringList summaries = activitySummaries();
    EXPECT_TRUE(summaries.contains(QStringLiteral("Report queued: hr.employees")));
    EXPECT_TRUE(summaries.contains(QStringLiteral("Queued HR Employee Directory")));
    EXPECT_FALSE(summaries.contains(QStringLiteral("Report failed: Permission denied: reports.hr")));

    // The run is the user's: the reporting rules refuse an HR manager the accounts.
    EXPECT_EQ(queue("report.accounting.trial_balance"), 1) << "no notice of its own";
    EXPECT_TRUE(activitySummaries().contains(QStringLiteral("Queued Trial Balance")));
    // The refusal arrives after the report was queued, because the permission is checked in the
    // run and not by the command. It has to be waited for.
    ASSERT_TRUE(testing::waitForEventsUntil([&] {
        return activitySummaries().contains(QStringLiteral("Report failed: Permission denied: reports.accounting"));
    }));
}

// The report a command queues is run to its end: its entry in the reports history names the user, the
// school and the file written, and the file is there; a refused run is recorded as failed, with no file.
TEST_F(DesktopCommandsTest, AQueuedReportEndsInTheHistoryWithItsFile) {
    reportingUser = ReportingUser{
        .userId = QStringLiteral("hr-1"), .role = QStringLiteral("hrmanager"), .schoolId = QStringLiteral("school-a")};
    // Returns a copy of the first entry with this definition id, or nothing while the run is
    // unfinished, which lets the waits below use it as their condition. Each report is run once in
    // this test, so the first match is the right one.
    const auto entryOf = [&](const QString& definitionId) -> std::optional<ReportHistoryEntry> {
        for (const ReportHistoryEntry& entry : bootstrap->reporting().history().entries())
            if (entry.definitionId == definitionId) return entry;
        return std::nullopt;
    };
    run("report.hr.employees");
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return entryOf(QStringLiteral("hr.employees")).has_value(); }));
    const ReportHistoryEntry done = *entryOf(QStringLiteral("hr.employees"));
    EXPECT_TRUE(done.success) << done.message.toStdString();
    EXPECT_EQ(done.userId, QStringLiteral("hr-1"));
    EXPECT_EQ(done.schoolId, QStringLiteral("school-a"));
    // Asserted before the path is read, since reading an empty optional is undefined.
    ASSERT_TRUE(done.path.has_value());
    EXPECT_TRUE(QFileInfo(*done.path).isFile()) << done.path->toStdString();

    run("report.accounting.trial_balance");
    // A refused run is still written to the history, so the wait ends for it just as for a
    // successful one.
    ASSERT_TRUE(
        testing::waitForEventsUntil([&] { return entryOf(QStringLiteral("accounting.trial_balance")).has_value(); }));
    const ReportHistoryEntry refused = *entryOf(QStringLiteral("accounting.trial_balance"));
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.path.has_value());
}

// The wirings add 15 commands to the 52 built-ins. A wiring that puts a known id replaces that
// command in place, so "palette.close" is still at index 51 and the new reports follow it.
TEST_F(DesktopCommandsTest, TheModuleWiringsBringThePaletteToSixtySevenCommandsInOrder) {
    const auto& commands = palette().commands();
    ASSERT_EQ(commands.size(), 67u);
    EXPECT_EQ(commands[0].id, QStringLiteral("nav.students"));
    EXPECT_EQ(commands[51].id, QStringLiteral("palette.close"));
    QStringList last;
    // Indexes 64 to 66 are the last three of the 67 commands.
    for (std::size_t i = 64; i < 67; ++i)
        last << commands[i].id;
    EXPECT_EQ(last, (QStringList{"report.accounting.chart", "report.accounting.journals",
                                 "report.accounting.trial_balance"}));
    const DesktopCommand* employees = palette().find(QStringLiteral("report.hr.employees"));
    ASSERT_NE(employees, nullptr);
    EXPECT_EQ(employees->title, QStringLiteral("Generate HR Employee Directory"));
    EXPECT_EQ(employees->category, QStringLiteral("HR Reports"));
    // The keywords are "report", the module and the definition id, so a search for any of these
    // can find the command.
    EXPECT_EQ(employees->keywords, (QStringList{"report", "hr", "hr.employees"}));
    EXPECT_EQ(palette().find(QStringLiteral("report.accounting.chart"))->keywords,
              (QStringList{"report", "accounting", "accounting.chart"}));
    EXPECT_EQ(DesktopBootstrap::moduleCommandWiringOrder().size(), 9);
}

// The wirings are applied in their given order to a fresh palette. A command put twice under one
// id exists once, with the values put last, so the category shows which module had the final word.
TEST_F(DesktopCommandsTest, AReportOfBothModulesEndsAsAnAccountingCommand) {
    ReportRegistry registry;
    registry.registerDefinition({.id = QStringLiteral("payroll.ledger"),
                                 .title = QStringLiteral("Payroll Ledger"),
                                 .category = ReportCategory::accounting});
    DesktopCommandPalette fresh;
    const DesktopModuleCommandServices services{.palette = fresh,
                                                .activity = bootstrap->activityCenter(),
                                                .taskManager = bootstrap->taskManager(),
                                                .notifications = bootstrap->notificationCenter(),
                                                .reports = registry,
                                                .engine = bootstrap->reporting().engine(),
                                                .user = {}};
    for (const DesktopModuleCommandWiring& wiring : desktopModuleCommandWirings())
        wiring.wire(services);
    const DesktopCommand* ledger = fresh.find(QStringLiteral("report.payroll.ledger"));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->category, QStringLiteral("Accounting Reports"));
    // 52 built-ins and one report make 53. A second command for the same report would give 54.
    EXPECT_EQ(fresh.commands().size(), 53u) << "the built-ins and the one report";
}

} // namespace
} // namespace morvik
