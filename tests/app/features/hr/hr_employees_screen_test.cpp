/*
 * Drives the employees screen as a user would and checks what it shows and stores. Each test
 * builds its own harness, stores employees, navigates to the screen and then types, clicks dialog
 * buttons or runs a row's action. Outcomes are read from the list tiles, from the harness's latest
 * snack message and from the stored documents. Because actions work on an employee passed to them,
 * the tests fetch the record again from the store before each step.
 */
#include "app/features/hr/presentation/hr_employees_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "hr_screens_harness.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::hrClick;
using testing::HrScreensHarness;
using testing::hrShownTexts;

// The titles come in the order in which findChildren walks the widget tree, so comparing the list
// checks the order of the rows as well as their content.
QStringList employeeTitles(const QWidget& screen) {
    QStringList titles;
    for (const ListTile* tile : screen.findChildren<ListTile*>())
        titles << tile->title();
    return titles;
}

// Returns null when no row has the title. The tile remains owned by the screen.
const ListTile* employeeTile(const QWidget& screen, const QString& title) {
    for (const ListTile* tile : screen.findChildren<ListTile*>())
        if (tile->title() == title) return tile;
    return nullptr;
}

// Reads through the same parser as the application, so defaults are applied here too. Both the
// fetch and the parse are unwrapped without a check, which suits only records the test has stored
// itself.
HrEmployee shownEmployee(HrScreensHarness& env, const QString& id) {
    return hrEmployeeFromDocument(*env.service().collection(collections::hrEmployees).doc(id).get(), env.clock_)
        .value();
}

// The field is found by its object name and must exist as a text field, since the pointer is used
// unchecked.
void fill(FormDialog& dialog, const QString& name, const QString& text) {
    dialog.findChild<MorvikTextField*>(name)->setText(text);
}

struct EmployeeFilterCase {
    const char* search;
    // The position of a status in the filter, with -1 for no restriction. The drop-down has the
    // unrestricted entry first, hence the added one below: -1 selects entry 0, and 2 selects entry
    // 3, the resigned employees.
    int status;
    QStringList shown;
};

TEST(HrEmployeesScreen, FiltersBySearchAndStatusAndShowsTheRowsTags) {
    HrScreensHarness env;
    env.storeEmployee("e1", "Asha", "Accounts", [](HrEmployee& e) {
        e.teacherId = "t-9";
        e.joiningVerified = true;
    });
    env.storeEmployee("e2", "Bala", "Science", [](HrEmployee& e) { e.status = EmployeeStatus::resigned; });
    env.storeEmployee("e3", "", "Science", [](HrEmployee& e) { e.lastName = "Nameless"; });
    env.storeEmployee("e4", "Chitra", "Arts", [](HrEmployee& e) {
        e.status = EmployeeStatus::resigned;
        e.employeeCode = "ACC-77";
    });
    env.go("/dashboard/hr/employees");
    auto* screen = env.page<HrEmployeesScreen>();
    ASSERT_TRUE(screen);
    // Rows follow the shown name and not the order of storing: the third record stored has no
    // first name, is titled by its last name alone and comes last.
    EXPECT_EQ(employeeTitles(*screen), QStringList({"Asha Rao", "Bala Rao", "Chitra Rao", "Nameless"}));

    // "acc" finds Asha by the department Accounts and Chitra by the code ACC-77; adding the status
    // drops Asha, who is not resigned. " BAL " shows that case and surrounding blanks do not
    // matter.
    const std::vector<EmployeeFilterCase> cases{
        {"acc", -1, {"Asha Rao", "Chitra Rao"}},
        {"acc", 2, {"Chitra Rao"}},
        {" BAL ", -1, {"Bala Rao"}},
        {"", 2, {"Bala Rao", "Chitra Rao"}},
        {"zzz", -1, {}},
    };
    for (const EmployeeFilterCase& c : cases) {
        SCOPED_TRACE(c.search);
        screen->search()->setText(c.search);
        screen->statusFilter()->comboBox()->setCurrentIndex(c.status + 1);
        // Lets pending events run before the tiles are read.
        testing::drainEvents();
        EXPECT_EQ(employeeTitles(*screen), c.shown);
    }
    // Relies on the last row of the table, whose search matches nobody and leaves the list empty.
    EXPECT_EQ(screen->findChild<ErpEmptyState*>()->title(), "No employees");

    // Both filters are cleared before tiles are looked up, as the previous search left none.
    screen->search()->setText("");
    screen->statusFilter()->comboBox()->setCurrentIndex(0);
    testing::drainEvents();
    const ListTile* asha = employeeTile(*screen, "Asha Rao");
    ASSERT_TRUE(asha);
    // The third line holds only tags, here from the linked teacher and the verified joining. An
    // employee with neither, like Bala, gets no such line, so the subtitle has one line break
    // instead of two.
    EXPECT_EQ(asha->subtitle(), "EMP-e1 · Teacher · Accounts\nJoined Mar 7, 2025 · Permanent\nTeacher:t-9 · Joined✓");
    EXPECT_EQ(employeeTile(*screen, "Bala Rao")->subtitle().count('\n'), 1) << "no tags, two lines";
    // The avatar letter is taken from the first name and does not fall back to the last name, so a
    // record without a first name shows a question mark.
    EXPECT_EQ(employeeTile(*screen, "Nameless")->leading()->accessibleName(), "?");
    EXPECT_EQ(asha->leading()->accessibleName(), "A");
}

TEST(HrEmployeesScreen, AddsWithTheDefaultsAndAFreeCodeAndReportsAFailure) {
    HrScreensHarness env;
    // The clock's milliseconds modulo 100000 give the prefilled number; an employee holds it already.
    const QString taken = QStringLiteral("EMP%1").arg(env.clock_.now().toMSecsSinceEpoch() % 100000);
    env.storeEmployee("e1", "Asha", "Science", [&](HrEmployee& e) { e.employeeCode = taken; });
    env.go("/dashboard/hr/employees");
    auto* screen = env.page<HrEmployeesScreen>();
    // A guarded pointer turns null if the dialog is destroyed, so it can still be tested after the
    // save that closes it.
    QPointer<FormDialog> dialog = screen->openAddDialog();
    const QString code = dialog->findChild<MorvikTextField*>("hrCode")->text();
    // The number derived from the clock is held by the stored employee, so the next one is
    // offered.
    EXPECT_EQ(code, QStringLiteral("EMP%1").arg(env.clock_.now().toMSecsSinceEpoch() % 100000 + 1));
    // With no masters stored, department and designation are plain text fields with a preset
    // value, and a hint tells where to create masters.
    EXPECT_EQ(dialog->findChild<MorvikTextField*>("hrDepartment")->text(), "Academics");
    EXPECT_EQ(dialog->findChild<MorvikTextField*>("hrDesignation")->text(), "Teacher");
    EXPECT_TRUE(hrShownTexts(*dialog).contains("Create masters under HR → Masters"));
    fill(*dialog, "hrLastName", "Kumar");
    hrClick(*dialog->button("Save"));
    EXPECT_EQ(env.snackMessage(), "First name is required");
    // Still the one employee stored at the start: the refused save wrote nothing.
    EXPECT_EQ(env.service().collection(collections::hrEmployees).get()->size(), 1);
    ASSERT_TRUE(dialog->isVisible()) << "a refused save keeps the dialog and what was typed";
    EXPECT_EQ(dialog->findChild<MorvikTextField*>("hrLastName")->text(), "Kumar");

    // The blanks around the name are removed before storing; the query below for exactly "Ravi"
    // would find nothing otherwise.
    fill(*dialog, "hrFirstName", " Ravi ");
    hrClick(*dialog->button("Save"));
    EXPECT_EQ(env.snackMessage(), "Employee created with default leave balance");
    EXPECT_TRUE(!dialog || !dialog->isVisible()) << "closed (and released) once stored";
    const auto stored = env.service().collection(collections::hrEmployees).whereEqualTo("firstName", "Ravi").get();
    ASSERT_EQ(stored->size(), 1);
    const DocumentSnapshot& ravi = stored->documents().front();
    EXPECT_EQ(ravi.get("department"), DocumentValue("Academics"));
    EXPECT_EQ(ravi.get("designation"), DocumentValue("Teacher"));
    // Status and employment type are independent: a new employee starts on probation although the
    // type is permanent.
    EXPECT_EQ(ravi.get("status"), DocumentValue("probation"));
    EXPECT_EQ(ravi.get("employmentType"), DocumentValue("permanent"));
    EXPECT_FALSE(ravi.contains("userId")) << "not linked to whoever typed it in";
    // Exact equality works because the harness clock gives the same time during the save and
    // during this check.
    EXPECT_EQ(ravi.get("probationEndDate").toTimestamp().toDateTime(), env.clock_.now().addDays(90));
}

TEST(HrEmployeesScreen, OffersTheActiveMastersAndPromotesOnce) {
    HrScreensHarness env;
    const auto departments = env.service().collection(collections::hrDepartments);
    // This department has no "active" field and is still offered, so absence counts as active;
    // only the explicit false of the next one excludes it.
    ASSERT_TRUE(departments.doc("d1").set({{"schoolId", testing::hrScreensSchool}, {"name", "Science"}}));
    ASSERT_TRUE(
        departments.doc("d2").set({{"schoolId", testing::hrScreensSchool}, {"name", "Arts"}, {"active", false}}));
    env.storeEmployee("e1", "Asha", "Science");
    env.storeEmployee("e2", "Bala", "Science", [](HrEmployee& e) {
        e.designation = "Teacher (Sr.)";
        e.status = EmployeeStatus::probation;
    });
    env.go("/dashboard/hr/employees");
    auto* screen = env.page<HrEmployeesScreen>();
    FormDialog* dialog = screen->openAddDialog();
    // The drop-down and the text field share an object name, so the type asked for in the search
    // tells which of the two was built.
    auto* department = dialog->findChild<AppDropdownField<QString>*>("hrDepartment");
    ASSERT_TRUE(department) << "a drop-down of the active departments";
    EXPECT_EQ(department->value(), "Science");
    EXPECT_TRUE(dialog->findChild<MorvikTextField*>("hrDesignation")) << "no designations: the text field";
    hrClick(*dialog->button("Cancel"));

    // The suffix is added once: "Teacher" becomes "Teacher (Sr.)", while e2 already has it and
    // keeps its designation. Promotion still has an effect on e2, ending the probation.
    screen->runAction("promote", shownEmployee(env, "e1"));
    screen->runAction("promote", shownEmployee(env, "e2"));
    EXPECT_EQ(shownEmployee(env, "e1").designation, "Teacher (Sr.)");
    EXPECT_EQ(shownEmployee(env, "e2").designation, "Teacher (Sr.)");
    EXPECT_EQ(shownEmployee(env, "e2").status, EmployeeStatus::active);
    screen->runAction("resign", shownEmployee(env, "e1"));
    EXPECT_EQ(shownEmployee(env, "e1").status, EmployeeStatus::resigned);
    // Resigning also records the date, taken from the clock.
    EXPECT_EQ(shownEmployee(env, "e1").resignationDate, env.clock_.now());
}

TEST(HrEmployeesScreen, RunsTheJoiningAndRelievingWorkflowsWithTheirMessages) {
    HrScreensHarness env;
    env.storeEmployee("e1", "Asha", "Science");
    env.go("/dashboard/hr/employees");
    auto* screen = env.page<HrEmployeesScreen>();

    FormDialog* joining = screen->openJoiningDialog(shownEmployee(env, "e1"));
    EXPECT_EQ(joining->title(), "Joining — Asha Rao");
    QList<QCheckBox*> rows = joining->findChildren<QCheckBox*>();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0]->text(), "Offer Accepted");
    // Ticks five of the six rows, the closest a checklist can come to complete while still being
    // refused.
    for (int i = 0; i < 5; ++i)
        rows[i]->setChecked(true);
    hrClick(*joining->button("Verify joining"));
    EXPECT_EQ(env.snackMessage(), "Complete all joining checklist items before verification");
    // The refusal stored no ticks, so a dialog opened from the stored record starts clean. The add
    // dialog behaves differently and keeps what was typed.
    joining = screen->openJoiningDialog(shownEmployee(env, "e1"));
    rows = joining->findChildren<QCheckBox*>();
    EXPECT_FALSE(rows[0]->isChecked()) << "the ticks of the refused dialog are lost";
    for (QCheckBox* row : rows)
        row->setChecked(true);
    hrClick(*joining->button("Verify joining"));
    EXPECT_EQ(env.snackMessage(), "Joining verified · status set Active");
    EXPECT_TRUE(shownEmployee(env, "e1").joiningVerified);

    FormDialog* relieving = screen->openRelievingDialog(shownEmployee(env, "e1"));
    QStringList labels;
    for (QCheckBox* row : relieving->findChildren<QCheckBox*>())
        labels << row->text();
    // Labels are derived from the keys by splitting at capitals, which turns clearanceIt into
    // "Clearance It".
    EXPECT_TRUE(labels.contains("Clearance It"));
    hrClick(*relieving->button("Approve exit"));
    EXPECT_EQ(env.snackMessage(), "Complete exit checklist before approving relieving");
    relieving = screen->openRelievingDialog(shownEmployee(env, "e1"));
    // Issuing the letter does not need a complete checklist. It stores its own tick, which the
    // dialog opened next shows as set.
    hrClick(*relieving->button("Issue letter"));
    EXPECT_EQ(env.snackMessage(), "Relieving letter registered");
    relieving = screen->openRelievingDialog(shownEmployee(env, "e1"));
    for (QCheckBox* row : relieving->findChildren<QCheckBox*>())
        if (row->text() == "Relieving Letter Issued") EXPECT_TRUE(row->isChecked()) << "the letter tick is kept";
    for (QCheckBox* row : relieving->findChildren<QCheckBox*>())
        row->setChecked(true);
    hrClick(*relieving->button("Approve exit"));
    EXPECT_EQ(env.snackMessage(), "Exit approved · status Resigned");
    EXPECT_TRUE(shownEmployee(env, "e1").relievingApproved);
}

// The free code is the time in milliseconds modulo 100000, raised until nobody holds it. The first
// time ends in 00005, EMP5 and EMP6 are held, so EMP7 results. The second ends in 00042 and gives
// EMP42, without leading zeros.
TEST(HrEmployeeTexts, LabelChecklistKeysAndSkipHeldCodes) {
    EXPECT_EQ(hrChecklistLabel("clearanceIt"), "Clearance It");
    EXPECT_EQ(hrChecklistLabel("relievingLetterIssued"), "Relieving Letter Issued");
    std::vector<HrEmployee> held(2);
    held[0].employeeCode = "EMP5";
    held[1].employeeCode = "EMP6";
    EXPECT_EQ(hrFreeEmployeeCode(1'700'000'100'005, held), "EMP7");
    EXPECT_EQ(hrFreeEmployeeCode(1'700'000'000'042, held), "EMP42");
}

} // namespace
} // namespace morvik
