/*
 * Checks that the page-level buttons which write HR records are visible to the roles that may
 * write and hidden from the others. A parameterised test signs in a user of the case's role, opens
 * the route, finds the button by object name and compares its visibility with the expected flag.
 * No records are stored, so the buttons have to exist on pages without data.
 */
#include "hr_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>

namespace morvik::testing {
namespace {

struct HrWriteButtonCase {
    UserRole role;
    const char* location;
    const char* button;
    bool shown;

    // Gives GoogleTest a readable form of the case for its failure messages.
    friend void PrintTo(const HrWriteButtonCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString() << " " << c.location << " " << c.button;
    }
};

class HrWriteButtons : public ::testing::TestWithParam<HrWriteButtonCase> {};

// A button that writes HR records shows only to a role whose rights let the write through: nobody
// meets "Permission denied: <permission>" from a button the screen offered.
TEST_P(HrWriteButtons, ShowOnlyToTheRolesThatMayWrite) {
    const HrWriteButtonCase& c = GetParam();
    // A fresh harness per case, so neither the signed-in role nor the database carries over to the
    // next one.
    HrScreensHarness env(hrScreensUser(c.role));
    env.go(QString::fromLatin1(c.location));
    ASSERT_NE(env.window->currentPage(), nullptr);
    auto* button = env.window->currentPage()->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
    // The button must be built for the forbidden roles too and merely be hidden. A page that
    // leaves it out fails here, even where the case expects false.
    ASSERT_NE(button, nullptr);
    // Visibility is asked relative to the page, so the answer depends on the button and the
    // widgets between it and the page, not on the state of the window around them.
    EXPECT_EQ(button->isVisibleTo(env.window->currentPage()), c.shown);
}

using R = UserRole;
// Rights differ by area: the accountant gets the payroll buttons but not those for employees,
// documents, leads or reviews, while the receptionist gets none of the buttons tried here.
INSTANTIATE_TEST_SUITE_P(
    Cases, HrWriteButtons,
    ::testing::Values(HrWriteButtonCase{R::hrManager, "/dashboard/hr/employees", "hrEmployeeAdd", true},
                      HrWriteButtonCase{R::accountant, "/dashboard/hr/employees", "hrEmployeeAdd", false},
                      HrWriteButtonCase{R::receptionist, "/dashboard/hr/employees", "hrEmployeeAdd", false},
                      HrWriteButtonCase{R::hrManager, "/dashboard/hr/documents", "hrDocumentAdd", true},
                      HrWriteButtonCase{R::accountant, "/dashboard/hr/documents", "hrDocumentAdd", false},
                      HrWriteButtonCase{R::hrManager, "/dashboard/hr/crm", "hrCrmNewLead", true},
                      HrWriteButtonCase{R::accountant, "/dashboard/hr/crm", "hrCrmNewLead", false},
                      HrWriteButtonCase{R::receptionist, "/dashboard/hr/crm", "hrCrmNewLead", false},
                      HrWriteButtonCase{R::schoolAdmin, "/dashboard/hr/crm", "hrCrmNewLead", true},
                      HrWriteButtonCase{R::accountant, "/dashboard/hr/payroll", "hrPayrollProcess", true},
                      HrWriteButtonCase{R::accountant, "/dashboard/hr/payroll", "hrPayrollVoid", true},
                      HrWriteButtonCase{R::receptionist, "/dashboard/hr/payroll", "hrPayrollProcess", false},
                      HrWriteButtonCase{R::receptionist, "/dashboard/hr/payroll", "hrPayrollVoid", false},
                      HrWriteButtonCase{R::receptionist, "/dashboard/hr/payroll", "hrPayrollSample", false},
                      HrWriteButtonCase{R::hrManager, "/dashboard/hr/payroll", "hrPayrollSample", true},
                      HrWriteButtonCase{R::hrManager, "/dashboard/hr/performance", "hrReviewAdd", true},
                      HrWriteButtonCase{R::accountant, "/dashboard/hr/performance", "hrReviewAdd", false}));

} // namespace
} // namespace morvik::testing
