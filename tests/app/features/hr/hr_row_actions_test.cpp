/*
 * Checks, role by role, whether a row of an HR list offers its action to the signed-in user. The
 * cases feed one parameterised test: it signs in a user of the case's role, stores one record per
 * list behind the access rules, opens the list and first proves that the row itself is on screen.
 * It then looks the control up by object name and compares its visibility, or the presence of menu
 * entries, with the expected flag. The records must be stored before the page is opened, and the
 * document must carry the uid of the same user.
 */
#include "hr_screens_harness.h"
#include "app/features/hr/data/hr_collections.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace morvik::testing {
namespace {

// How a row's control is offered: as a button, or as the menu a chip opens.
enum class HrRowControl { button, menu };

struct HrRowActionCase {
    UserRole role;
    const char* location;
    // A text of the row the control belongs to, so that a hidden control is told from a missing row.
    const char* row;
    // The Qt object name that findChild looks for, not a text on the screen.
    const char* control;
    HrRowControl kind;
    bool shown;

    // GoogleTest finds this by argument-dependent lookup and prints the case through it, so a
    // failure names the role, route and control instead of raw bytes.
    friend void PrintTo(const HrRowActionCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString() << " " << c.location << " " << c.control;
    }
};

// One record of each list, stored past the rules: an employee, a pending leave request, a lead and an
// unverified document of the signed-in user's own (which a role without the school's documents still reads).
void storeHrRowRecords(HrScreensHarness& env, const QString& uid) {
    // The harness gives the employee the last name "Rao", which is why the cases look for "Asha
    // Rao" on the employees page.
    env.storeEmployee(QStringLiteral("e1"), QStringLiteral("Asha"), QStringLiteral("Academics"));
    const DocumentDatabase service = env.service();
    const Timestamp at = Timestamp::fromDateTime(env.clock_.now());
    // ASSERT_TRUE leaves only this helper, not the test that called it. After a failed write the
    // test goes on, with the failure already recorded, and the records further down are not
    // stored.
    ASSERT_TRUE(service.collection(collections::hrLeaveRequests)
                    .doc("r1")
                    .set({{"schoolId", hrScreensSchool},
                          {"employeeId", "e1"},
                          {"employeeName", "Asha Rao"},
                          {"type", "casual"},
                          {"fromDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 10), QTime(0, 0)))},
                          {"toDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 11), QTime(0, 0)))},
                          {"days", 2.0},
                          {"status", "pending"},
                          {"reason", "Family"},
                          {"isHalfDay", false},
                          {"createdAt", at}}));
    ASSERT_TRUE(service.collection(collections::hrCrmLeads)
                    .doc("l1")
                    .set({{"schoolId", hrScreensSchool},
                          {"parentName", "Meera Iyer"},
                          {"phone", "98450"},
                          {"source", "phone"},
                          {"status", "contacted"},
                          {"notes", DocumentList{DocumentValue("Lead created")}},
                          {"createdAt", at}}));
    ASSERT_TRUE(service.collection(collections::hrDocuments)
                    .doc("d1")
                    .set({{"schoolId", hrScreensSchool},
                          {"title", "Offer letter"},
                          {"category", "offer"},
                          {"ownerType", "employee"},
                          {"ownerId", uid},
                          {"meta", DocumentMap{}},
                          {"verified", false},
                          {"createdAt", at}}));
}

// Matches a part of a label's text, so a name still counts when the label holds more around it.
// Hidden labels do not count, because hrShownTexts skips them.
bool hrRowShown(const QWidget& page, const QString& row) {
    const QStringList texts = hrShownTexts(page);
    return std::any_of(texts.begin(), texts.end(), [&row](const QString& text) { return text.contains(row); });
}

class HrRowActions : public ::testing::TestWithParam<HrRowActionCase> {};

// A row's edits, moves and decisions show only to a role whose rights let them through, by the HR
// services' own checks: nobody meets "Permission denied: <permission>" from a row the list offered.
TEST_P(HrRowActions, ShowOnlyToTheRolesThatMayTakeThem) {
    const HrRowActionCase& c = GetParam();
    // Kept in a variable because its uid is needed twice: to sign in, and as the owner of the
    // stored document.
    const AppUser user = hrScreensUser(c.role);
    HrScreensHarness env(user);
    storeHrRowRecords(env, user.uid);
    env.go(QString::fromLatin1(c.location));
    QWidget* page = env.window->currentPage();
    ASSERT_NE(page, nullptr);
    // Without this check a case that expects no control would pass on an empty list. On failure
    // the message lists the texts that were shown.
    ASSERT_TRUE(hrRowShown(*page, QString::fromUtf8(c.row))) << hrShownTexts(*page).join(" | ").toStdString();
    const QString name = QString::fromLatin1(c.control);
    // Stays false when no button of that name exists, so a button that was never built and one
    // that is hidden both count as not shown.
    bool shown = false;
    if (c.kind == HrRowControl::button) {
        const auto* button = page->findChild<QAbstractButton*>(name);
        shown = button && button->isVisibleTo(page);
    } else {
        const auto* chip = page->findChild<QToolButton*>(name);
        // The chip has to exist for all the roles tested here, also those that may not move the
        // lead. What differs is whether it opens a menu with at least one entry.
        ASSERT_NE(chip, nullptr);
        shown = chip->menu() && !chip->menu()->actions().isEmpty();
    }
    EXPECT_EQ(shown, c.shown);
}

using R = UserRole;
using K = HrRowControl;
// A true case for a control stands beside a false one on the same row, so a misspelt object name
// fails the true case instead of passing unnoticed as hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, HrRowActions,
    ::testing::Values(
        HrRowActionCase{R::hrManager, "/dashboard/hr/employees", "Asha Rao", "hrEmployeeActions", K::button, true},
        HrRowActionCase{R::accountant, "/dashboard/hr/employees", "Asha Rao", "hrEmployeeActions", K::button, false},
        HrRowActionCase{R::hrManager, "/dashboard/hr/leave", "Asha Rao", "hrLeaveApprove", K::button, true},
        HrRowActionCase{R::hrManager, "/dashboard/hr/leave", "Asha Rao", "hrLeaveReject", K::button, true},
        HrRowActionCase{R::hrManager, "/dashboard/hr/leave", "Asha Rao", "hrLeaveForward", K::button, true},
        HrRowActionCase{R::accountant, "/dashboard/hr/leave", "Asha Rao", "hrLeaveApprove", K::button, false},
        HrRowActionCase{R::accountant, "/dashboard/hr/leave", "Asha Rao", "hrLeaveReject", K::button, false},
        HrRowActionCase{R::accountant, "/dashboard/hr/leave", "Asha Rao", "hrLeaveForward", K::button, false},
        HrRowActionCase{R::hrManager, "/dashboard/hr/crm", "Meera Iyer", "hrCrmStage", K::menu, true},
        HrRowActionCase{R::schoolAdmin, "/dashboard/hr/crm", "Meera Iyer", "hrCrmStage", K::menu, true},
        HrRowActionCase{R::receptionist, "/dashboard/hr/crm", "Meera Iyer", "hrCrmStage", K::menu, false},
        HrRowActionCase{R::accountant, "/dashboard/hr/crm", "Meera Iyer", "hrCrmStage", K::menu, false},
        HrRowActionCase{R::hrManager, "/dashboard/hr/documents", "Offer letter", "hrDocumentVerify", K::button, true},
        HrRowActionCase{R::accountant, "/dashboard/hr/documents", "Offer letter", "hrDocumentVerify", K::button,
                        false}));

} // namespace
} // namespace morvik::testing
