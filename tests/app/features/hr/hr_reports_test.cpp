/*
 * Drives the HR reports page from stored documents to what it shows and exports. The screen tests
 * store employees, leave requests, leads or payslips first, then open the page through the harness
 * and inspect its slots, tiles and buttons. They cover grouping and counting, the error and retry
 * of one area, and the CSV text, both through the export button and through the screen's own
 * method. The last test calls the CSV function directly with plain records, so it needs no harness
 * or database.
 */
#include "app/features/hr/presentation/hr_reports_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/hr/data/payroll_documents.h"
#include "app/features/hr/domain/crm_lead.h"
#include "app/features/hr/domain/payroll_records.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_report_export.h"

#include "hr_screens_harness.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::HrScreensHarness;
using testing::hrScreensSchool;

// Labels come in the order findChildren returns the chips, so comparing the list also checks the
// order in which they were added to the slot.
QStringList reportsChipLabels(const ContentSlot& slot) {
    QStringList labels;
    for (const ErpStatusBadge* chip : slot.findChildren<ErpStatusBadge*>())
        labels << chip->label();
    return labels;
}

// The minutes are added to the harness clock, so a larger number makes a newer request. Tests use
// this to fix the order in which requests appear. Each request belongs to employee e1 and is
// pending.
void storeReportsLeave(HrScreensHarness& env, const QString& id, const QString& type, double days, int minutes) {
    ASSERT_TRUE(env.service()
                    .collection(collections::hrLeaveRequests)
                    .doc(id)
                    .set({{"schoolId", hrScreensSchool},
                          {"employeeId", "e1"},
                          {"employeeName", "Asha Rao"},
                          {"type", type},
                          {"days", days},
                          {"status", "pending"},
                          {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * minutes))}}));
}

// Works like storeReportsLeave: more minutes make a newer lead. The source is the same for each
// lead, so tests vary only the parent and the status.
void storeReportsLead(HrScreensHarness& env, const QString& id, const QString& parent, const QString& status,
                      int minutes) {
    ASSERT_TRUE(env.service()
                    .collection(collections::hrCrmLeads)
                    .doc(id)
                    .set({{"schoolId", hrScreensSchool},
                          {"parentName", parent},
                          {"source", "walkIn"},
                          {"status", status},
                          {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * minutes))}}));
}

TEST(HrReportsScreen, CountsDepartmentsLeaveTypesAndStagesInTheOrderTheyFirstOccur) {
    HrScreensHarness env;
    // Sorted by name: three of Academics, then one without a department, then Academics again.
    env.storeEmployee("e1", "Asha", "Academics");
    env.storeEmployee("e2", "Bala", "Academics");
    env.storeEmployee("e3", "Chitra", "Academics");
    env.storeEmployee("e4", "Dev", "");
    env.storeEmployee("e5", "Esha", "Academics");
    // With l1 newest, the newest-first order is medical, casual, medical, so medical is met first.
    // The leads below follow the same pattern with converted, contacted, converted.
    storeReportsLeave(env, "l1", "medical", 2, 3);
    storeReportsLeave(env, "l2", "casual", 1, 2);
    storeReportsLeave(env, "l3", "medical", 0.5, 1);
    storeReportsLead(env, "c1", "Meera", "converted", 3);
    storeReportsLead(env, "c2", "Ravi", "contacted", 2);
    storeReportsLead(env, "c3", "Sana", "converted", 1);
    env.go("/dashboard/hr/reports");
    auto* screen = env.page<HrReportsScreen>();
    ASSERT_TRUE(screen);

    QStringList tiles;
    for (const QWidget* tile : screen->summarySlot()->findChildren<QWidget*>("hrReportTile"))
        tiles << testing::hrShownTexts(*tile).join(' ');
    // Two of the three leads are converted, and 2 / 3 is shown as 66.7% with one decimal.
    EXPECT_EQ(tiles, (QStringList{"Employees 5", "Active 5", "Pending leave 3", "Leads 3", "Conversion 66.7%"}));
    // Esha comes after Dev but still counts under the first Academics row, giving 4 rather than
    // separate groups of 3 and 1. Dev's empty department is shown as Unassigned.
    EXPECT_EQ(testing::hrShownTexts(*screen->departmentsSlot()), (QStringList{"Academics", "4", "Unassigned", "1"}));
    // The chips count requests, not days: the two medical requests last 2 and 0.5 days, yet the
    // label says 2.
    EXPECT_EQ(reportsChipLabels(*screen->leaveMixSlot()), (QStringList{"Medical Leave: 2", "Casual Leave: 1"}));
    EXPECT_EQ(reportsChipLabels(*screen->funnelSlot()), (QStringList{"Converted: 2", "Contacted: 1"}));
}

TEST(HrReportsScreen, AFailedListShowsItsErrorAndRetriesThatListAlone) {
    HrScreensHarness env;
    // A lead whose notes are not texts fails the whole list.
    storeReportsLead(env, "c1", "Meera", "converted", 1);
    // A number inside the notes list is what makes this document unreadable as a lead; the rest of
    // it stays valid.
    ASSERT_TRUE(env.service().collection(collections::hrCrmLeads).doc("c1").update({{"notes", DocumentList{3}}}));
    env.go("/dashboard/hr/reports");
    auto* screen = env.page<HrReportsScreen>();
    ASSERT_TRUE(screen);
    // The cast gives null when the slot holds another kind of widget, so the same check proves an
    // error here and the absence of one in the departments area.
    const auto* error = qobject_cast<ErpAsyncError*>(screen->funnelSlot()->content());
    ASSERT_TRUE(error) << "the leads area shows the error";
    EXPECT_FALSE(qobject_cast<ErpAsyncError*>(screen->departmentsSlot()->content()));
    auto* retry = qobject_cast<QPushButton*>(error->actionWidget());
    ASSERT_TRUE(retry);
    // The stored lead is repaired before the click, because the retry reads the data again and
    // would otherwise meet the same bad notes.
    ASSERT_TRUE(env.service().collection(collections::hrCrmLeads).doc("c1").update({{"notes", DocumentList{}}}));
    retry->click();
    testing::drainEvents();
    EXPECT_EQ(reportsChipLabels(*screen->funnelSlot()), QStringList{"Converted: 1"});
}

TEST(HrReportsScreen, ExportsTheListsToTheClipboard) {
    HrScreensHarness env;
    // The comma in the department, like the one in the lead's parent name below, forces quotes
    // around that CSV field.
    env.storeEmployee("e1", "Asha", "Academics, Primary");
    storeReportsLeave(env, "l1", "halfDay", 0.5, 2);
    storeReportsLeave(env, "l2", "casual", 2, 1);
    storeReportsLead(env, "c1", "Rao, Meera", "documentsPending", 1);
    env.go("/dashboard/hr/reports");
    auto* screen = env.page<HrReportsScreen>();
    ASSERT_TRUE(screen);
    screen->findChild<QPushButton*>("hrReportsExport")->click();
    // Events are drained before the clipboard and the snack message are read, so work queued by
    // the click has run by then.
    testing::drainEvents();
    // Codes are turned into labels, such as halfDay into Half Day and documentsPending into
    // Documents, and days keep one decimal, so 2 becomes 2.0. Request l1 is a minute newer than l2
    // and comes first. No payslip is stored, so the payroll part ends after its column line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "=== HR HEADCOUNT ===\n"
                                                    "Code,Name,Department,Designation,Status\n"
                                                    "EMP-e1,Asha Rao,\"Academics, Primary\",Teacher,Active\n"
                                                    "\n=== LEAVES ===\n"
                                                    "Employee,Type,Days,Status\n"
                                                    "Asha Rao,Half Day,0.5,Pending\n"
                                                    "Asha Rao,Casual Leave,2.0,Pending\n"
                                                    "\n=== CRM ===\n"
                                                    "Parent,Source,Status\n"
                                                    "\"Rao, Meera\",Walk-in,Documents\n"
                                                    "\n=== PAYROLL ===\n"
                                                    "Employee,Net,Month,Year\n");
    EXPECT_EQ(env.snackMessage(), "CSV copied to clipboard");
}

TEST(HrReportsScreen, TheExportTakesThePayslipsThePayrollListHolds) {
    HrScreensHarness env;
    Payslip slip;
    slip.schoolId = hrScreensSchool;
    slip.employeeId = "e1";
    slip.employeeName = "Asha Rao";
    slip.month = 3;
    slip.year = 2025;
    // At 100 paise to the rupee, 2850050 paise are 28500.50 rupees; the export drops the last zero
    // and writes 28500.5.
    slip.net = Money::fromPaise(2850050);
    slip.createdAt = env.clock_.now();
    // The slip is stored through the application's own mapping, so the page reads a document of
    // the form the application writes.
    ASSERT_TRUE(env.service().collection(collections::hrPayslips).doc("p1").set(payslipToDocument(slip)));
    env.go("/dashboard/hr/reports");
    auto* screen = env.page<HrReportsScreen>();
    ASSERT_TRUE(screen);
    // The page loads the month's payslips itself: no other screen need have opened them.
    testing::drainEvents();
    const QString csv = screen->exportCsv();
    // Only the end of the text is compared, which ties this test to the payroll part and leaves
    // the other three parts to the clipboard test.
    EXPECT_TRUE(csv.endsWith("=== PAYROLL ===\nEmployee,Net,Month,Year\nAsha Rao,28500.5,3,2025\n"))
        << csv.toStdString();
}

TEST(HrReportExport, AnEmptySchoolGivesTheFourTitlesAndColumnLinesAndQuotesWhatNeedsIt) {
    // Empty lists still give each title and column line. A blank line stands before each title
    // except the first, and none follows the last column line.
    EXPECT_EQ(hrReportCsv({}, {}, {}, {}), "=== HR HEADCOUNT ===\n"
                                           "Code,Name,Department,Designation,Status\n"
                                           "\n"
                                           "=== LEAVES ===\n"
                                           "Employee,Type,Days,Status\n"
                                           "\n"
                                           "=== CRM ===\n"
                                           "Parent,Source,Status\n"
                                           "\n"
                                           "=== PAYROLL ===\n"
                                           "Employee,Net,Month,Year\n");
    // Only the four exported columns are set. The quotes inside the name are doubled and the whole
    // field is quoted, while a whole amount keeps one decimal: 2850000 paise give 28500.0.
    Payslip slip;
    slip.employeeName = "Asha \"Ash\" Rao";
    slip.net = Money::fromPaise(2850000);
    slip.month = 3;
    slip.year = 2025;
    EXPECT_TRUE(
        hrReportCsv({}, {}, {}, {slip}).endsWith("Employee,Net,Month,Year\n\"Asha \"\"Ash\"\" Rao\",28500.0,3,2025\n"));
}

} // namespace
} // namespace morvik
