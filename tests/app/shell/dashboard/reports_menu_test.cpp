/*
 * Checks that the sidebar's reports entry and the report rules agree for each role in the table.
 * Every role is first compared with the built-in reports it may run and with its navigation list.
 * For the roles that have the entry, the test then starts the program under the real routes, opens
 * the role's home, clicks the tile and expects to arrive at the reports dashboard. A separate test
 * makes sure that a teacher, who may run reports, still cannot open the audit log.
 */
#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/router/app_routes.h"
#include "app/shell/dashboard/app_sidebar.h"
#include "app/shell/dashboard/nav_destination.h"
#include "app/shell/dashboard/nav_item_tile.h"

#include "app/shell/routes/ruled_route_environment.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace morvik::testing {
namespace {

// A role and whether the report rules let it run at least one built-in report.
struct ReportsMenuCase {
    UserRole role;
    bool runsReports;
};

// The super administrator belongs to no school; every other role is placed in school "s1".
AppUser reportsMenuUser(UserRole role) {
    std::optional<QString> school;
    if (role != UserRole::superAdmin) school = QStringLiteral("s1");
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role), .role = role, .schoolId = school};
}

class ReportsMenuByRole : public ::testing::TestWithParam<ReportsMenuCase> {};

// The sidebar lists the reports dashboard exactly for the roles that may run a report, and tapping it
// opens the dashboard through the real routes and their gate.
TEST_P(ReportsMenuByRole, TheEntryStandsExactlyForTheRolesThatRunAReport) {
    const ReportsMenuCase& row = GetParam();
    // Guards the table itself: if the report rules change for a role, this line fails and shows
    // that the row is out of date, not the sidebar.
    EXPECT_EQ(!builtInReportsFor({userRoleString(row.role)}).empty(), row.runsReports) << "the report rules";

    const AppUser user = reportsMenuUser(row.role);
    const std::vector<NavDestination> items = getNavItems(user);
    const auto entry = std::find_if(items.begin(), items.end(), [](const NavDestination& item) {
        return item.route == QLatin1String("/dashboard/reports");
    });
    // An assertion and not an expectation, because `entry` is dereferenced below and must not be
    // the end of the list.
    ASSERT_EQ(entry != items.end(), row.runsReports);
    // Roles without the entry are done here, as there is no tile to click.
    if (!row.runsReports) return;
    EXPECT_EQ(entry->label, QStringLiteral("Reports"));
    // The entry was found by its route. Counting by label as well catches a second "Reports" that
    // leads elsewhere.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const NavDestination& item) { return item.label == QLatin1String("Reports"); }),
              1);

    RuledRouteEnvironment env(user);
    env.startProgram();
    // The sidebar is looked up on the role's own home, so the click starts from the page where
    // that role lands.
    env.go(AppRoutes::homeForRole(user));
    auto* sidebar = env.screen<AppSidebar>();
    ASSERT_NE(sidebar, nullptr) << env.location().toStdString();
    NavItemTile* tile = nullptr;
    // Tiles are matched by route, and `tile` stays null when the sidebar drew none for an entry
    // the list contains.
    for (NavItemTile* each : sidebar->tiles())
        if (each->destination().route == QLatin1String("/dashboard/reports")) tile = each;
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    // The click only starts the navigation; the location is read once the pending events have run.
    drainEvents();
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/reports")) << "the gate lets the role in";
}

// Similar roles can differ: a teacher runs reports while a class teacher does not. The role's
// string serves as the case name, so a failure names the role.
INSTANTIATE_TEST_SUITE_P(
    Roles, ReportsMenuByRole,
    ::testing::Values(ReportsMenuCase{UserRole::superAdmin, true}, ReportsMenuCase{UserRole::schoolAdmin, true},
                      ReportsMenuCase{UserRole::campusAdmin, true}, ReportsMenuCase{UserRole::principal, true},
                      ReportsMenuCase{UserRole::vicePrincipal, true}, ReportsMenuCase{UserRole::teacher, true},
                      ReportsMenuCase{UserRole::classTeacher, false}, ReportsMenuCase{UserRole::accountant, true},
                      ReportsMenuCase{UserRole::librarian, false}, ReportsMenuCase{UserRole::receptionist, true},
                      ReportsMenuCase{UserRole::transportManager, false},
                      ReportsMenuCase{UserRole::inventoryManager, false}, ReportsMenuCase{UserRole::hrManager, true},
                      ReportsMenuCase{UserRole::parent, false}, ReportsMenuCase{UserRole::student, false}),
    [](const auto& info) { return userRoleString(info.param.role).toStdString(); });

// The audit log keeps to the analytics readers: a role let in for its reports alone is not let in there.
TEST(ReportsMenu, TheAuditLogStaysClosedToARoleLetInForItsReports) {
    // A teacher fits the check because the table above lets this role run reports.
    const AppUser teacher = reportsMenuUser(UserRole::teacher);
    RuledRouteEnvironment env(teacher);
    env.startProgram();
    env.go(QStringLiteral("/dashboard/reports/audit"));
    // Asks only that the audit log is not reached, and leaves open where the gate sends the user
    // instead.
    EXPECT_NE(env.location(), QStringLiteral("/dashboard/reports/audit"));
}

} // namespace
} // namespace morvik::testing
