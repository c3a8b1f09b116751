/*
 * Exercises the fee home at "/dashboard/financials": its four figures, its tiles with their
 * routes, the tiles left for a given role and the text of a failed load. A test sets env_.fees
 * where it needs data, calls open(), then reads the built page by object name or widget type. The
 * role is passed to the fixture's constructor, so it is settled before a test body runs and
 * another role takes a fixture or parameter of its own.
 */
#include "app/features/fees/presentation/fee_dashboard_screen.h"

#include "fee_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::FeeScreensTest;

TEST_F(FeeScreensTest, TheHomeShowsTheFiguresAsGivenAndADashForAMissingOne) {
    // No figure is given for the fourth label, which must then show the dash, while the zero for
    // totalPending is a real figure and must show as 0.00.
    env_.fees->figures = Json{{"todayCollection", 1500.5},
                              {"monthlyCollection", 42000.0},
                              {"totalPending", 0},
                              {"feesAcademicYear", "2025-2026"}};
    open(QStringLiteral("/dashboard/financials"));
    EXPECT_EQ(texts(QStringLiteral("feeFigureLabel")),
              (QStringList{"Today's Collection", "Monthly Collection", "Total Pending", "Defaulters"}));
    // Values pair with the labels above by position: 1500.5 becomes 1,500.50 with the rupee sign,
    // and the absent fourth becomes U+2014.
    EXPECT_EQ(texts(QStringLiteral("feeFigureValue")),
              (QStringList{QStringLiteral("\u20B91,500.50"), QStringLiteral("\u20B942,000.00"),
                           QStringLiteral("\u20B90.00"), QStringLiteral("\u2014")}))
        << "amounts as the program writes them";
}

// A school admin, whom the gate lets into every page the home leads to.
class FeeScreensAdminTest : public FeeScreensTest {
protected:
    FeeScreensAdminTest() : FeeScreensTest(UserRole::schoolAdmin) {}
};

TEST_F(FeeScreensAdminTest, TheHomeTilesInTwoGroupsEachOpeningItsRoute) {
    open(QStringLiteral("/dashboard/financials"));
    const std::vector<ListTile*> all = tiles();
    // Fatal on a mismatch, because the fixed indexes up to 5 below would otherwise read past the
    // end.
    ASSERT_EQ(all.size(), 8u);
    QStringList routes;
    // A tile without the property yields an empty string, so it shows up as a wrong entry in the
    // list rather than as a crash.
    for (ListTile* tile : all)
        routes << tile->property("feeRoute").toString();
    EXPECT_EQ(routes,
              (QStringList{"/dashboard/financials/structures", "/dashboard/financials/ledgers",
                           "/dashboard/financials/collection-workflow", "/dashboard/financials/reports",
                           "/dashboard/financials/accounting", "/dashboard/payments", "/dashboard/payments/settings",
                           "/dashboard/communications/compose?channel=whatsapp&category=feeReminder"}));
    EXPECT_EQ(all[2]->subtitle(), QStringLiteral("Auto receipt \u00B7 late fee \u00B7 concession \u00B7 reminders"));
    auto* divider = page()->findChild<QFrame*>(QStringLiteral("feeTileDivider"));
    ASSERT_TRUE(divider);
    // Five tiles stand above the divider and three below. Widget geometry is relative to the
    // parent, so these comparisons hold while tiles and divider share one parent.
    EXPECT_LT(all[4]->geometry().bottom(), divider->geometry().top());
    EXPECT_GT(all[5]->geometry().top(), divider->geometry().bottom());

    QTest::mouseClick(all[1]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledgers"));
}

struct FeeHomeTilesCase {
    UserRole role;
    std::vector<const char*> shown;
    bool divided;

    // GoogleTest finds this by argument-dependent lookup and prints the role's name for a failing
    // case instead of raw bytes.
    friend void PrintTo(const FeeHomeTilesCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class FeeHomeTilesByRole : public FeeScreensTest, public ::testing::WithParamInterface<FeeHomeTilesCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already be
    // used here.
    FeeHomeTilesByRole() : FeeScreensTest(GetParam().role) {}
};

// The home offers a tile only where the route gate lets the role in, so that no tile leads to
// "/unauthorized"; the divider stays between the two groups while both show a tile.
TEST_P(FeeHomeTilesByRole, ShowOnlyThePagesTheRoleMayOpen) {
    const FeeHomeTilesCase& c = GetParam();
    open(QStringLiteral("/dashboard/financials"));
    QStringList titles;
    for (ListTile* tile : tiles())
        titles << tile->title();
    QStringList expected;
    for (const char* title : c.shown)
        expected << QString::fromUtf8(title);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(page()->findChild<QFrame*>(QStringLiteral("feeTileDivider")) != nullptr, c.divided);
}

// The accountant loses the last two tiles but keeps "Payment Platform" below the divider, so one
// tile remains in the second group and the divider stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeHomeTilesByRole,
    ::testing::Values(FeeHomeTilesCase{UserRole::schoolAdmin,
                                       {"Fee Structures", "Student Fee Ledgers", "Collection Workflow", "Fee Reports",
                                        "Accounting & Ledger", "Payment Platform", "Online Payment Gateway Setup",
                                        "Auto Reminders (WhatsApp/SMS)"},
                                       true},
                      FeeHomeTilesCase{UserRole::accountant,
                                       {"Fee Structures", "Student Fee Ledgers", "Collection Workflow", "Fee Reports",
                                        "Accounting & Ledger", "Payment Platform"},
                                       true}));

TEST_F(FeeScreensTest, TheHomeShowsAFailureAsError) {
    // Set before open(), so the page's first load already meets it.
    env_.fees->failure = ServerFailure(QStringLiteral("no connection"));
    open(QStringLiteral("/dashboard/financials"));
    EXPECT_TRUE(centredText().startsWith(QStringLiteral("Error: "))) << centredText().toStdString();
    EXPECT_TRUE(centredText().contains(QStringLiteral("no connection")));
}

} // namespace
} // namespace morvik
