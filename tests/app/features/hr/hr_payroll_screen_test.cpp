/*
 * Drives the payroll screen the way an HR manager would and checks what it shows, stores, copies,
 * prints and saves. A test writes employees, salary structures and payslips straight into the
 * collections, opens the screen by its route, then presses its buttons or calls its methods.
 * Results are read back from the widgets, the snack message, the collections, the clipboard and
 * the two plugins in memory. Payroll runs and voiding finish later in the event loop, so after
 * starting one a test must process events until the screen is no longer busy before it checks the
 * outcome.
 */
#include "app/features/hr/presentation/hr_payroll_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/hr/data/payroll_documents.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "hr_screens_harness.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_printing_plugin.h"
#include "support/temporary_folder.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::HrScreensHarness;

// The save dialog in memory over a folder of the test's own; it goes before the screens that use it.
struct PayrollDeskFiles {
    // The constructor body runs after the default member initialisers, so `selector` already holds
    // its plugin here although it is declared below `plugins`.
    PayrollDeskFiles() { plugins.registerPlugin(plugins::fileSelector, selector); }

    testing::TemporaryFolder folder;
    PluginRegistry plugins;
    std::shared_ptr<testing::MemoryFileSelectorPlugin> selector = std::make_shared<testing::MemoryFileSelectorPlugin>();
};

// The payroll screen of an HR manager on 7 March 2025, with a print dialog and a save dialog in memory.
class PayrollScreenDesk : public PayrollDeskFiles, public HrScreensHarness {
public:
    // The order of the bases matters. PayrollDeskFiles is built before the harness and destroyed
    // after it, so the address of `plugins` that the override hands out stays valid for as long as
    // the harness lives. The base also reads `printing` before the member `printer` takes it by
    // move; the desk and the screen therefore share one printing plugin.
    explicit PayrollScreenDesk(
        std::shared_ptr<testing::MemoryPrintingPlugin> printing = std::make_shared<testing::MemoryPrintingPlugin>())
        : HrScreensHarness(testing::hrScreensUser(), {1000, 800},
                           {printingPluginProvider.overrideWithValue(printing),
                            pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins; })}),
          printer(std::move(printing)) {}

    HrPayrollScreen& open() {
        go("/dashboard/hr/payroll");
        HrPayrollScreen* screen = page<HrPayrollScreen>();
        // A method that returns a value cannot use gtest's ASSERT macros, and there is no screen
        // to return a reference to, so a missing page ends the whole test program.
        if (!screen) std::abort();
        return *screen;
    }
    // The employee's id is also the document's id, and no employee record is needed, which lets a
    // test store a structure for somebody who does not exist.
    void storeStructure(const QString& employeeId) {
        if (!service()
                 .collection(collections::hrSalaryStructures)
                 .doc(employeeId)
                 .set(salaryStructureToDocument(SalaryStructure::defaultFor(employeeId), testing::hrScreensSchool)))
            std::abort();
    }
    // The document id joins the employee's id and the month: "e1" in month 3 is stored as "e13".
    // One employee can so have payslips in several months without one replacing another.
    void storePayslip(const QString& id, const QString& name, int month, const QString& status,
                      const QString& ifsc = QStringLiteral("SBIN0001"),
                      const QString& runId = QStringLiteral("PAY-1")) {
        Payslip p;
        p.schoolId = testing::hrScreensSchool;
        p.employeeId = id;
        p.employeeName = name;
        p.month = month;
        p.year = 2025;
        // The three amounts agree with each other, 46,000 − 2,700 = 43,300, and with the default
        // salary structure, whose PF 1,500, PT 200 and TDS 1,000 make up the same deductions.
        p.gross = rupees(46000);
        p.deductions = rupees(2700);
        p.net = rupees(43300);
        p.status = status;
        p.workingDays = 21;
        // Twenty full days and one half day: 20 + 0.5 = 20.5 of the 21 working days.
        p.presentDays = 20.5;
        p.halfDays = 1;
        p.runId = runId;
        p.bankAccount = QStringLiteral("1234");
        p.ifsc = ifsc;
        p.breakdown = {{QStringLiteral("basic"), rupees(30000)}, {QStringLiteral("pf"), rupees(1500)}};
        if (!service().collection(collections::hrPayslips).doc(id + QString::number(month)).set(payslipToDocument(p)))
            std::abort();
    }
    // Counts the run documents without filtering by month or school, so a second run for the same
    // month would show up as 2.
    int storedRuns() { return int(service().collection(collections::hrPayrollRuns).get()->size()); }

    std::shared_ptr<testing::MemoryPrintingPlugin> printer;
};

// Titles come in the order in which findChildren meets the tiles; nothing is sorted here, so
// comparing the whole list also checks the order on the screen.
QStringList payslipTitles(const QWidget& screen) {
    QStringList titles;
    for (const ListTile* tile : screen.findChildren<ListTile*>("hrPayrollPayslip"))
        titles << tile->title();
    return titles;
}

// Without an empty state the result is a null string, so a comparison with an expected title fails
// instead of dereferencing a null pointer.
QString emptyTitle(const QWidget& screen) {
    const auto* state = screen.findChild<ErpEmptyState*>();
    return state ? state->title() : QString();
}

TEST(HrPayrollScreen, OpensOnTheCurrentMonthAndFollowsThePeriodChosen) {
    PayrollScreenDesk desk;
    desk.storePayslip("e1", "Asha Rao", 3, "completed");
    // An empty run id, so that the subtitle has to leave out that part together with its
    // separator.
    desk.storePayslip("e2", "Bala Rao", 3, "void", "SBIN0001", "");
    HrPayrollScreen& screen = desk.open();
    EXPECT_EQ(screen.period(), (PayrollPeriod{3, 2025}));
    auto* month = screen.findChild<QComboBox*>("hrPayrollMonth");
    EXPECT_EQ(month->currentText(), "March");
    EXPECT_EQ(screen.findChild<QComboBox*>("hrPayrollYear")->currentText(), "2025");
    // The voided payslip stays in the list beside the completed one; its status shows in the
    // subtitle.
    EXPECT_EQ(payslipTitles(screen), QStringList({"Asha Rao · ₹43,300.00", "Bala Rao · ₹43,300.00"}));
    const QStringList subtitles = [&] {
        QStringList all;
        for (const ListTile* tile : screen.findChildren<ListTile*>("hrPayrollPayslip"))
            all << tile->subtitle();
        return all;
    }();
    // QStringList::contains compares whole elements, so both subtitles must match to the last
    // character. The second one ends right after "void" because that payslip has no run id.
    EXPECT_TRUE(
        subtitles.contains("Gross ₹46,000.00 − Ded ₹2,700.00 · P 20.5/21 · A 0.0 · L 0 · H 1.0 · Lv 0.0 · OT 0.0h\n"
                           "Status: completed · PAY-1"));
    EXPECT_TRUE(
        subtitles.contains("Gross ₹46,000.00 − Ded ₹2,700.00 · P 20.5/21 · A 0.0 · L 0 · H 1.0 · Lv 0.0 · OT 0.0h\n"
                           "Status: void"));

    // The period is changed in code, not through the combo box, so this also checks that the box
    // follows the screen. The pointer taken before the change is used again, which needs the same
    // box to survive it.
    screen.setPeriod({4, 2025});
    testing::drainEvents();
    EXPECT_EQ(month->currentText(), "April");
    EXPECT_EQ(payslipTitles(screen), QStringList());
    EXPECT_EQ(emptyTitle(screen), "No payslips this period");
    screen.setPeriod({3, 2025});
    testing::drainEvents();
    EXPECT_EQ(payslipTitles(screen).size(), 2);
}

TEST(HrPayrollScreen, SalaryStructuresNameTheirEmployees) {
    PayrollScreenDesk desk;
    desk.storeEmployee("e1", "Asha", "Science");
    desk.storeStructure("e1");
    // No employee is stored under this id, which forces the fallback title.
    desk.storeStructure("gone");
    HrPayrollScreen& screen = desk.open();
    QStringList titles;
    for (const ListTile* tile : screen.findChildren<ListTile*>("hrPayrollStructure"))
        titles << tile->title();
    // Sorted so that the check does not depend on the order in which the structures are listed.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Asha Rao (EMP-e1)", "Employee not found (gone)"}))
        << "by name and code; the id only of a structure whose employee has no record";
}

// Of the four employees two have structures and are paid, e3 has none and is counted as skipped,
// and the resigned e4 is left out before that count. Hence "2 payslips, skipped 1" and not 2
// skipped.
TEST(HrPayrollScreen, TwoQuickPressesStartOneRun) {
    PayrollScreenDesk desk;
    desk.storeEmployee("e1", "Asha", "Science");
    desk.storeEmployee("e2", "Bala", "Arts");
    desk.storeEmployee("e3", "Chitra", "Arts");
    desk.storeEmployee("e4", "Dev", "Arts", [](HrEmployee& e) { e.status = EmployeeStatus::resigned; });
    desk.storeStructure("e1");
    desk.storeStructure("e2");
    HrPayrollScreen& screen = desk.open();
    EXPECT_TRUE(testing::hrShownTexts(screen).contains("Basic ₹30,000.00 · Gross ₹46,000.00 · Net ₹43,300.00 · "
                                                       "PF ₹1,500.00 · PT ₹200.00 · TDS ₹1,000.00"));
    auto* process = screen.findChild<QPushButton*>("hrPayrollProcess");
    // A click that drained the event loop could let the run finish, and the second press would
    // then legitimately start another one.
    testing::hrClickNoDrain(*process);
    EXPECT_TRUE(screen.isBusy());
    // Called directly, so the check does not lean on the button being disabled: process() itself
    // has to ignore a call while a run is going on.
    screen.process();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen.isBusy(); }));
    testing::drainEvents();
    EXPECT_EQ(desk.storedRuns(), 1);
    // The id begins with the year and the two-digit month of the period paid, so March 2025 gives
    // "PAY-202503-"; the rest differs from run to run and is read from the screen.
    EXPECT_TRUE(screen.lastRunId().startsWith("PAY-202503-"));
    EXPECT_EQ(desk.snackMessage(), "Payroll completed: 2 payslips, skipped 1\nRun " + screen.lastRunId());
    EXPECT_TRUE(testing::hrShownTexts(screen).contains("Last run: " + screen.lastRunId()));
    EXPECT_EQ(payslipTitles(screen).size(), 2);
}

TEST(HrPayrollScreen, ARunKeepsTheLoopLiveAndTheScreenOnItsMonthUntilItEnds) {
    PayrollScreenDesk desk;
    desk.storeEmployee("e1", "Asha", "Science");
    desk.storeStructure("e1");
    // Gives the month a payslip before the run, so that there is something to void or to export
    // and the refusals below come from the run and not from an empty month.
    desk.storePayslip("e2", "Bala Rao", 3, "completed");
    HrPayrollScreen& screen = desk.open();
    auto* month = screen.findChild<QComboBox*>("hrPayrollMonth");
    testing::hrClickNoDrain(*screen.findChild<QPushButton*>("hrPayrollProcess"));
    ASSERT_TRUE(screen.isBusy());
    // An event posted after the press, while the run has only begun to read.
    std::optional<int> runsInALaterEvent;
    // A zero timer fires on a later turn of the event loop. The count is taken only if the run is
    // still going on, so an empty optional means that the run never let another event in, while 0
    // means that one got in before a run was stored.
    QTimer::singleShot(0, &screen, [&] {
        if (screen.isBusy()) runsInALaterEvent = desk.storedRuns();
    });

    EXPECT_FALSE(month->isEnabled());
    screen.setPeriod({4, 2025});
    EXPECT_EQ(screen.period(), (PayrollPeriod{3, 2025})) << "no month switch while the run goes on";
    // No dialog is opened during a run, and the caller gets a null pointer in its place.
    EXPECT_EQ(screen.voidPeriod(), nullptr);
    // A marker text: if exportBank copied something, the marker would be gone.
    QGuiApplication::clipboard()->setText("kept");
    screen.exportBank();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << "no bank file of a month being rewritten";

    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(runsInALaterEvent, std::optional(0)) << "another event ran before the run wrote anything";
    EXPECT_TRUE(month->isEnabled());
    EXPECT_EQ(desk.storedRuns(), 1);
    const auto* lastRun = screen.findChild<QLabel*>("hrPayrollLastRun");
    EXPECT_EQ(lastRun->text(), "Last run: " + screen.lastRunId());
    // isVisibleTo asks whether the label would show if the screen did, so the answer does not
    // depend on a window being on display.
    EXPECT_TRUE(lastRun->isVisibleTo(&screen));
    // The label is tied to the month that was paid. It hides when April is chosen and comes back
    // with March, without another run.
    screen.setPeriod({4, 2025});
    EXPECT_FALSE(lastRun->isVisibleTo(&screen)) << "March's run is not April's";
    screen.setPeriod({3, 2025});
    EXPECT_TRUE(lastRun->isVisibleTo(&screen));
}

TEST(HrPayrollScreen, SaysWhyARunOrASampleCannotStart) {
    PayrollScreenDesk desk;
    HrPayrollScreen& screen = desk.open();
    EXPECT_TRUE(testing::hrShownTexts(screen).contains("No structures yet — process will skip employees without one"));
    screen.seedStructure();
    EXPECT_EQ(desk.snackMessage(), "Add employees first");
    EXPECT_EQ(desk.service().collection(collections::hrSalaryStructures).get()->size(), 0);
    // A resigned employee separates the two actions: process() finds nobody to pay, while
    // seedStructure() still accepts the employee for a sample structure.
    desk.storeEmployee("e1", "Asha", "Science", [](HrEmployee& e) { e.status = EmployeeStatus::resigned; });
    testing::drainEvents();
    screen.process();
    // The refusal, too, is awaited through the busy flag, since process() has to look up the
    // employees first.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(desk.snackMessage(), "No active/probation employees to pay");
    EXPECT_EQ(desk.storedRuns(), 0);
    screen.seedStructure();
    EXPECT_EQ(desk.snackMessage(), "Salary structure saved for Asha Rao");
    const auto stored = desk.service().collection(collections::hrSalaryStructures).doc("e1").get();
    // The sample has a basic of 35,000, unlike the 30,000 of the default structure that
    // storeStructure writes, and it is stored as a number of rupees.
    EXPECT_EQ(stored->get("basic"), DocumentValue(35000.0));
}

TEST(HrPayrollScreen, VoidsOnlyWhenConfirmed) {
    PayrollScreenDesk desk;
    desk.storePayslip("e1", "Asha Rao", 3, "completed");
    desk.storePayslip("e2", "Bala Rao", 3, "completed");
    HrPayrollScreen& screen = desk.open();
    // voidPeriod() only opens the question and returns the dialog; no payslip changes before
    // "Void" is pressed, as the count of 0 after "Cancel" shows.
    ConfirmDialog* cancelled = screen.voidPeriod();
    EXPECT_EQ(cancelled->title(), "Void payroll period?");
    EXPECT_EQ(cancelled->message(), "Mark all payslips for 3/2025 as void (rollback). You can re-process after.");
    testing::hrClick(*cancelled->button("Cancel"));
    EXPECT_EQ(desk.service().collection(collections::hrPayslips).whereEqualTo("status", "void").get()->size(), 0);
    ConfirmDialog* confirmed = screen.voidPeriod();
    testing::hrClick(*confirmed->button("Void"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(desk.snackMessage(), "Voided 2 payslip(s)");
    EXPECT_EQ(desk.service().collection(collections::hrPayslips).whereEqualTo("status", "void").get()->size(), 2);
    // The month still holds two payslips, but both are void, and the register treats that as a
    // month without any, so nothing reaches the printer.
    screen.exportRegister(false);
    EXPECT_EQ(desk.snackMessage(), "No payslips for selected period");
    EXPECT_TRUE(desk.printer->jobs.empty());
}

TEST(HrPayrollScreen, CopiesTheBankFileAndPrintsRegistersAndPayslips) {
    PayrollScreenDesk desk;
    desk.storePayslip("e1", "Asha Rao", 3, "completed", "");
    desk.storePayslip("e2", "Bala Rao", 3, "completed", "");
    // A void payslip that lacks its IFSC as well. It must add neither a row nor a validation
    // issue, so the messages below name two people and not three.
    desk.storePayslip("e3", "Chitra Rao", 3, "void", "");
    HrPayrollScreen& screen = desk.open();
    // Dismissed, the save dialog leaves the bank file on the clipboard only.
    screen.exportBank();
    EXPECT_EQ(desk.snackMessage(),
              "Bank CSV copied with 2 validation issue(s)\nAsha Rao: missing IFSC; Bala Rao: missing IFSC");
    const QString csv = QGuiApplication::clipboard()->text();
    // The reference is built from the period and the employee's id, PAY-202503-e1, and not from
    // the payslip's own run id PAY-1. The amount is written plainly as 43300.00, without the rupee
    // sign and the grouping seen on the screen.
    EXPECT_TRUE(csv.startsWith("Employee,Account,IFSC,Amount,Reference,Month,Year\n\"Asha Rao\",\"1234\",\"\","
                               "43300.00,\"PAY-202503-e1\",3,2025\n"))
        << csv.toStdString();
    // One line break each for the header, Asha and Bala; a row for the voided payslip would make a
    // fourth.
    EXPECT_EQ(csv.count(u'\n'), 3);
    const QString bankPath = desk.folder.filePath("bank.csv");
    desk.selector->savePaths = {bankPath};
    screen.exportBank();
    // The name is suggested twice, as the dismissed dialog was also asked; the month is padded to
    // two digits.
    EXPECT_EQ(desk.selector->suggestedNames, (QStringList{"Bank Transfer 2025-03.csv", "Bank Transfer 2025-03.csv"}));
    EXPECT_EQ(desk.snackMessage(), "Bank CSV copied with 2 validation issue(s); saved to " +
                                       QDir::toNativeSeparators(bankPath) +
                                       "\nAsha Rao: missing IFSC; Bala Rao: missing IFSC");
    // The file starts with the UTF-8 byte order mark, EF BB BF, which the clipboard text does not
    // have; after it the two are the same.
    EXPECT_EQ(desk.folder.read("bank.csv"), "\xEF\xBB\xBF" + csv.toUtf8());

    const QString registerPath = desk.folder.filePath("register.xlsx");
    desk.selector->savePaths = {registerPath};
    screen.exportRegister(true);
    EXPECT_EQ(desk.selector->suggestedNames.back(), "Salary Register 2025-03.xlsx");
    // An .xlsx file is a ZIP archive, and those begin with the letters PK. The same call also
    // sends the register to the printer as a PDF, which is the first job.
    EXPECT_TRUE(desk.folder.read("register.xlsx").startsWith("PK"));
    ASSERT_EQ(desk.printer->jobs.size(), 1u);
    EXPECT_TRUE(desk.printer->jobs[0].pdf.startsWith("%PDF"));

    ListTile* asha = screen.findChildren<ListTile*>("hrPayrollPayslip").front();
    testing::hrClick(*asha->trailing());
    ASSERT_EQ(desk.printer->jobs.size(), 2u);
    // The expected name is taken from the tile that was pressed, so the check holds whichever
    // payslip comes first: section() cuts "Asha Rao · ₹43,300.00" down to "Asha Rao".
    EXPECT_EQ(desk.printer->jobs[1].name, "Payslip " + asha->title().section(" · ", 0, 0));

    // This payslip is built on the spot and never stored: the dialog works from the value it is
    // given, and so does its PDF button, which adds the third job.
    FormDialog* details = screen.openPayslip(Payslip{.employeeName = "Asha Rao",
                                                     .month = 3,
                                                     .year = 2025,
                                                     .net = rupees(43300),
                                                     .bankAccount = "1234",
                                                     .ifsc = "SBIN0001",
                                                     .breakdown = {{QStringLiteral("basic"), rupees(30000)}}});
    EXPECT_EQ(details->title(), "Payslip — Asha Rao");
    EXPECT_TRUE(testing::hrShownTexts(*details).contains(
        "Period: 3/2025\nNet: ₹43,300.00\nBank: 1234 / SBIN0001\n\nbasic: ₹30,000.00"));
    testing::hrClick(*details->button("PDF"));
    EXPECT_EQ(desk.printer->jobs.size(), 3u);
}

} // namespace
} // namespace morvik
