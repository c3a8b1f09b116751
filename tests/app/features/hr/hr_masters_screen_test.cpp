/*
 * Drives the HR masters screen through its own widgets: the test goes to its route, opens its
 * dialogs, types, clicks, and reads the outcome back from the snack message, the list rows and the
 * stored documents. A harness is built per test, so records saved in one are not there in the
 * next. Steps inside a test build on each other: a department has to be stored and active before
 * the designation dialog can offer it, and switching it off takes that choice away. The
 * parameterised test repeats the button and switch checks for several roles over a department
 * stored beforehand.
 */
#include "app/features/hr/presentation/hr_masters_screen.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/hr/data/hr_masters_documents.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include "hr_screens_harness.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace morvik {
namespace {

using testing::HrScreensHarness;

// Flattens the list tiles found anywhere below the tab into "title | subtitle" strings, so one
// comparison checks the number of rows, their text and their order. A tab without tiles gives an
// empty list.
QStringList masterRows(const QWidget& tab) {
    QStringList rows;
    for (const ListTile* tile : tab.findChildren<ListTile*>())
        rows << tile->title() + " | " + tile->subtitle();
    return rows;
}

// The first two tabs start empty, while the third already lists seven tiles with nothing stored,
// and its add button is hidden instead of getting a third label.
TEST(HrMastersScreen, ShowsTheTabsWithTheirEmptyStatesAndFollowsTheTabWithItsButton) {
    HrScreensHarness env;
    env.go("/dashboard/hr/masters");
    auto* screen = env.page<HrMastersScreen>();
    ASSERT_TRUE(screen);
    QTabWidget* tabs = screen->tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->widget(0)->findChild<ErpEmptyState*>()->title(), "No departments");
    EXPECT_EQ(tabs->widget(1)->findChild<ErpEmptyState*>()->title(), "No designations");
    EXPECT_EQ(tabs->widget(2)->findChildren<ListTile*>().size(), 7);
    EXPECT_EQ(screen->addButton()->text(), "Department");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(screen->addButton()->text(), "Designation");
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(screen->addButton()->isHidden());
}

TEST(HrMastersScreen, SavesThroughItsDialogsAndSwitchesARecordOff) {
    HrScreensHarness env;
    env.go("/dashboard/hr/masters");
    auto* screen = env.page<HrMastersScreen>();

    // A QPointer turns null when its dialog is deleted, so it can still be tested after a
    // successful save has closed the dialog.
    QPointer<FormDialog> dialog = screen->openDepartmentDialog();
    EXPECT_EQ(dialog->title(), "New Department");
    // One character is enough to be refused as too short; an empty name is not tried here.
    dialog->findChild<MorvikTextField*>("hrMasterName")->setText("S");
    testing::hrClick(*dialog->button("Save"));
    EXPECT_EQ(env.snackMessage(), "Department name is too short");
    ASSERT_TRUE(dialog->isVisible()) << "a refused save keeps the dialog and what was typed";
    dialog->findChild<MorvikTextField*>("hrMasterName")->setText("Science");
    dialog->findChild<MorvikTextField*>("hrMasterCode")->setText("SCI");
    testing::hrClick(*dialog->button("Save"));
    EXPECT_EQ(env.snackMessage(), "Department saved");
    EXPECT_TRUE(!dialog || !dialog->isVisible()) << "closed (and released) once stored";
    EXPECT_EQ(masterRows(*screen->tabs()->widget(0)), QStringList{"Science | SCI · Active"});

    dialog = screen->openDesignationDialog();
    auto* department = dialog->findChild<AppDropdownField<QString>*>("hrDesignationDepartment");
    ASSERT_TRUE(department) << "the active departments to choose from";
    // The value is read before anything is picked, so a non-empty one means the dialog opens with
    // a department already selected. The stored designation is compared with this id further down.
    const QString chosen = department->value().value_or(QString());
    EXPECT_FALSE(chosen.isEmpty());
    dialog->findChild<MorvikTextField*>("hrMasterName")->setText("Lab Assistant");
    testing::hrClick(*dialog->button("Save"));
    EXPECT_EQ(env.snackMessage(), "Designation saved");
    const auto designations = env.service().collection(collections::hrDesignations).get();
    ASSERT_EQ(designations->size(), 1);
    EXPECT_EQ(designations->documents().front().get("departmentId"), DocumentValue(chosen));

    auto* toggle = screen->tabs()->widget(0)->findChild<ToggleSwitch*>("hrMasterSwitch");
    ASSERT_TRUE(toggle);
    testing::hrClick(*toggle);
    EXPECT_EQ(masterRows(*screen->tabs()->widget(0)), QStringList{"Science | SCI · Inactive"}) << "kept on its tab";
    // The dialog is opened again because its department choices depend on the switch that was just
    // clicked; with Science off, the dropdown is not created at all.
    dialog = screen->openDesignationDialog();
    EXPECT_FALSE(dialog->findChild<AppDropdownField<QString>*>("hrDesignationDepartment"))
        << "no active department to offer";
    testing::hrClick(*dialog->button("Cancel"));
    // Cancel must not store anything, so the count stays at the one designation saved above.
    EXPECT_EQ(env.service().collection(collections::hrDesignations).get()->size(), 1);
}

// One role and what it is expected to be offered; addsDepartments also decides whether the switch
// on a department row works.
struct HrMastersRoleCase {
    UserRole role;
    bool addsDepartments;
    bool addsDesignations;
};

class HrMastersRoleTest : public ::testing::TestWithParam<HrMastersRoleCase> {};

// The add button and the switches are offered only where the role may write the master of the tab.
TEST_P(HrMastersRoleTest, OffersTheAddButtonAndTheSwitchesOnlyWhereTheRoleMayWrite) {
    const HrMastersRoleCase& c = GetParam();
    HrScreensHarness env(testing::hrScreensUser(c.role, QStringLiteral("u-1")));
    // Stored through the service handle instead of the dialog, so a role that may not add
    // departments still has a row, and therefore a switch, to look at.
    ASSERT_TRUE(env.service()
                    .collection(collections::hrDepartments)
                    .doc(QStringLiteral("d-1"))
                    .set(hrDepartmentToDocument(HrDepartment{QStringLiteral("d-1"), testing::hrScreensSchool,
                                                             QStringLiteral("Science"), QStringLiteral("SCI"), true,
                                                             std::nullopt})));
    env.go("/dashboard/hr/masters");
    auto* screen = env.page<HrMastersScreen>();
    ASSERT_TRUE(screen);
    // isVisibleTo asks whether the button would show if the screen were shown, so the answer does
    // not depend on the screen's own window being visible.
    EXPECT_EQ(screen->addButton()->isVisibleTo(screen), c.addsDepartments);
    auto* toggle = screen->tabs()->widget(0)->findChild<ToggleSwitch*>("hrMasterSwitch");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->isEnabled(), c.addsDepartments);
    // The click is sent to a disabled switch as well: for the accountant the row has to stay
    // "Active", while for the two managing roles it turns "Inactive".
    testing::hrClick(*toggle);
    EXPECT_EQ(masterRows(*screen->tabs()->widget(0)),
              QStringList{c.addsDepartments ? "Science | SCI · Inactive" : "Science | SCI · Active"});
    screen->tabs()->setCurrentIndex(1);
    EXPECT_EQ(screen->addButton()->isVisibleTo(screen), c.addsDesignations);
    screen->tabs()->setCurrentIndex(2);
    EXPECT_FALSE(screen->addButton()->isVisibleTo(screen));
    // Going back from the third tab, which hides the button, shows that its visibility is worked
    // out again on a tab change and does not stay off.
    screen->tabs()->setCurrentIndex(0);
    EXPECT_EQ(screen->addButton()->isVisibleTo(screen), c.addsDepartments);
}

INSTANTIATE_TEST_SUITE_P(Roles, HrMastersRoleTest,
                         ::testing::Values(HrMastersRoleCase{UserRole::hrManager, true, true},
                                           HrMastersRoleCase{UserRole::schoolAdmin, true, true},
                                           HrMastersRoleCase{UserRole::accountant, false, false}));

} // namespace
} // namespace morvik
