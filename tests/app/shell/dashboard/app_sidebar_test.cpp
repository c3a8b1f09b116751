/*
 * Tests the sidebar by building it over a test environment for a user of a given role, then
 * reading back its tiles, widths, tooltips and buttons. The expected tile lists are plain strings,
 * one "label route" line per entry; several are derived from a shared list by inserting, replacing
 * or appending lines, and one parameterised test compares them with what the sidebar lists for
 * each role. The remaining tests act on a live sidebar through typed keys, clicks, the appearance
 * controller or a stepped animation and check both the widget and the state behind it. The string
 * constants build on one another, so a list must be defined before those derived from it. In each
 * test the environment is declared before the sidebars that use its container, so it is destroyed
 * after them.
 */
#include "app/shell/dashboard/app_sidebar.h"

#include "app/shell/dashboard/nav_item_tile.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/shell/dashboard/sidebar_logo.h"
#include "app/shell/dashboard/user_profile_tile.h"
#include "app/core/master_data/asset_bundle.h"
#include "app/core/theme/appearance_providers.h"
#include "app/core/theme/theme_test_support.h"
#include "shell_test_support.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <ostream>

namespace morvik {
namespace {

using testing::ShellEnvironment;
using testing::userWithRole;

// "label route" of every listed tile, one per line.
std::string listed(const AppSidebar& sidebar) {
    QStringList rows;
    for (const NavItemTile* tile : sidebar.tiles())
        rows << tile->destination().label + QLatin1Char(' ') + tile->destination().route;
    // Joining puts a line break between entries and none after the last, so the expected lists
    // must not end in one either. An empty sidebar gives an empty string.
    return rows.join(QLatin1Char('\n')).toStdString();
}

// The closing run of the super admin's list. The last entry carries no line break, to match what
// listed() returns.
const char* const administrationTail = "Admissions /dashboard/admissions\n"
                                       "Students /dashboard/students\n"
                                       "Teachers /dashboard/teachers\n"
                                       "Staff /dashboard/staffs\n"
                                       "Attendance /dashboard/attendance\n"
                                       "Financials /dashboard/financials\n"
                                       "Payments /dashboard/payments\n"
                                       "HR & Payroll /dashboard/hr\n"
                                       "Calendar & Timetable /dashboard/calendar\n"
                                       "Events /dashboard/events\n"
                                       "Library /dashboard/library\n"
                                       "ID Cards /dashboard/id-cards\n"
                                       "Certificates /dashboard/certificates\n"
                                       "Inventory /dashboard/inventory\n"
                                       "Transport /dashboard/facilities/transport\n"
                                       "Visitors /dashboard/facilities/visitors\n"
                                       "Communications /dashboard/communications\n"
                                       "Live Chat /dashboard/chat\n"
                                       "Helpdesk & Support /dashboard/support\n"
                                       "Executive Analytics /dashboard/analytics\n"
                                       "Reports /dashboard/reports\n"
                                       "Settings /dashboard/settings\n"
                                       "Offline Sync /dashboard/offline";

// The first operand is wrapped in std::string because two C strings cannot be joined with +. Its
// last entry ends in a line break, so "Admissions" from the shared tail starts a line of its own.
const std::string superAdminList = std::string("Platform Overview /dashboard/super-admin\n"
                                               "Schools /dashboard/schools\n"
                                               "Multi-Tenant SaaS /dashboard/saas\n"
                                               "Enterprise AI /dashboard/ai\n") +
                                   administrationTail;

// A school's own administration also sets the school up and reaches its teaching and parents.
const std::string schoolAdminList = "Dashboard /dashboard/school-admin\n"
                                    "Enterprise AI /dashboard/ai\n"
                                    "AI Settings /dashboard/ai/settings\n"
                                    "AI Usage /dashboard/ai/usage\n"
                                    "Decision Support /dashboard/ai/decision-support\n"
                                    "Content Generator /dashboard/ai/generator\n"
                                    "AI Reports /dashboard/ai/reports\n"
                                    "School Structure /dashboard/structure\n"
                                    "Academics /dashboard/academics\n"
                                    "Admissions /dashboard/admissions\n"
                                    "Students /dashboard/students\n"
                                    "Parents /dashboard/parents\n"
                                    "Teachers /dashboard/teachers\n"
                                    "Staff /dashboard/staffs\n"
                                    "Attendance /dashboard/attendance\n"
                                    "Examinations /dashboard/academics/examination\n"
                                    "Homework /dashboard/academics/homework\n"
                                    "Financials /dashboard/financials\n"
                                    "Payments /dashboard/payments\n"
                                    "HR & Payroll /dashboard/hr\n"
                                    "Calendar & Timetable /dashboard/calendar\n"
                                    "Events /dashboard/events\n"
                                    "Library /dashboard/library\n"
                                    "ID Cards /dashboard/id-cards\n"
                                    "Certificates /dashboard/certificates\n"
                                    "Inventory /dashboard/inventory\n"
                                    "Transport /dashboard/facilities/transport\n"
                                    "Visitors /dashboard/facilities/visitors\n"
                                    "Communications /dashboard/communications\n"
                                    "Live Chat /dashboard/chat\n"
                                    "Helpdesk & Support /dashboard/support\n"
                                    "Executive Analytics /dashboard/analytics\n"
                                    "Reports /dashboard/reports\n"
                                    "Staff Salaries /dashboard/financials/salary\n"
                                    "Users /dashboard/users\n"
                                    "Settings /dashboard/settings\n"
                                    "Helpdesk /dashboard/helpdesk\n"
                                    "Facilities /dashboard/facilities\n"
                                    "Documents /dashboard/documents\n"
                                    "Offline Sync /dashboard/offline";

// Also the base of the teacher's list, which adds a single entry to it, so an edit here changes
// what is expected of both roles.
const std::string classTeacherList = "Dashboard /dashboard/teacher\n"
                                     "Profile /dashboard/teacher/profile\n"
                                     "Teachers /dashboard/teachers\n"
                                     "Attendance /dashboard/attendance/students\n"
                                     "Homework /dashboard/academics/homework/teacher\n"
                                     "Assignments /dashboard/teacher/assignments\n"
                                     "Results /dashboard/academics/examination\n"
                                     "Timetable /dashboard/calendar/teacher\n"
                                     "Calendar /dashboard/calendar\n"
                                     "Events /dashboard/events\n"
                                     "Library /dashboard/teacher/library\n"
                                     "Salary /dashboard/teacher/salary\n"
                                     "Notifications /dashboard/communications/inbox\n"
                                     "Communications /dashboard/communications\n"
                                     "Messages /dashboard/chat\n"
                                     "Enterprise AI /dashboard/ai";

// The list with the entry `added` after the entry `before`.
std::string withEntryAfter(std::string list, const std::string& before, const std::string& added) {
    // The line break makes the search match the end of an entry, so "Library
    // /dashboard/staff/library" cannot match a longer route that merely begins that way. It also
    // means that `before` must be present and must not be the last entry, which has no line break
    // after it.
    const std::string line = before + "\n";
    // The insertion point is just past the line break of `before`, and the new entry brings its
    // own, so the entry that followed moves down intact. For "A\nB" with `before` "A" and `added`
    // "X", the find gives 0, the insertion is at 2 and the result is "A\nX\nB".
    return list.insert(list.find(line) + line.size(), added + "\n");
}

// The list with the reports dashboard after the entry `before`: for the roles that may run a built-in report.
std::string withReports(const std::string& list, const std::string& before) {
    // The reports entry is spelled once here for the derived lists. The lists of the super admin
    // and the school's administration write it out themselves, so a changed route has to be edited
    // there too.
    return withEntryAfter(list, before, "Reports /dashboard/reports");
}

// The class teacher's entries with the reports between "Results" and "Timetable". The anchor must
// repeat the "Results" line of the base list exactly, or the insertion point is lost.
const std::string teacherList = withReports(classTeacherList, "Results /dashboard/academics/examination");

// "Finance" leads to the portal's fees page, the one that exists.
const std::string studentList = "Dashboard /dashboard/student\n"
                                "Profile /dashboard/student/profile\n"
                                "Attendance /dashboard/student/attendance\n"
                                "Homework /dashboard/student/homework\n"
                                "Timetable /dashboard/student/timetable\n"
                                "Library /dashboard/student/library\n"
                                "Results /dashboard/student/results\n"
                                "Finance /dashboard/student/fees\n"
                                "Notifications /dashboard/student/notifications\n"
                                "Messages /dashboard/student/messages";

// Each route here stays below /dashboard/parent, and as in the student's list "Finance" points at
// the fees page.
const std::string parentList = "Dashboard /dashboard/parent\n"
                               "My Children /dashboard/parent/child\n"
                               "Attendance /dashboard/parent/attendance\n"
                               "Results /dashboard/parent/results\n"
                               "Homework /dashboard/parent/homework\n"
                               "Timetable /dashboard/parent/timetable\n"
                               "Library /dashboard/parent/library\n"
                               "Finance /dashboard/parent/fees\n"
                               "Notifications /dashboard/parent/notifications\n"
                               "Messages /dashboard/parent/messages";

// The common base of the six desk roles; no role is expected to show it unchanged. It ends without
// a line break, so the lists that append to it start their addition with one. Its library entry
// serves as an anchor further down, so rewording it means changing the copies of that line as
// well.
const std::string staffList = "Dashboard /dashboard/staff\n"
                              "Admissions /dashboard/staff/admissions\n"
                              "Finance /dashboard/staff/finance\n"
                              "Library /dashboard/staff/library\n"
                              "Student Search /dashboard/search\n"
                              "Salary /dashboard/staff/salary\n"
                              "Own Attendance /dashboard/staff/attendance\n"
                              "Messages /dashboard/staff/messages\n"
                              "Enterprise AI /dashboard/ai";
// Each desk's staff also find their module's pages, which stand outside the staff dashboard.
const std::string transportManagerList =
    staffList + "\nTransport /dashboard/facilities/transport\nFacilities /dashboard/facilities";
// The fee desk only for the staff who may read fees; the reports after it, or after the library without it.
const std::string libraryLine = "Library /dashboard/staff/library";
// Used twice for the accountant: first as the entry to insert, then as the anchor after which the
// reports go.
const std::string feesLine = "Fees Collection /dashboard/financials";
// Works from the inside out: the fees go in after the library, then the reports after the fees,
// giving Library, Fees Collection, Reports, Student Search. The order of the two calls matters,
// because the reports can only be anchored on the fees line once it is in the list. The last two
// entries follow "Enterprise AI" at the end.
const std::string accountantList = withReports(withEntryAfter(staffList, libraryLine, feesLine), feesLine) +
                                   "\nHR & Payroll /dashboard/hr\nStaff Salaries /dashboard/financials/salary";
// Without the fees entry, the reports come directly after the library and before "Student Search".
// The module pages are appended at the end.
const std::string hrManagerList =
    withReports(staffList, libraryLine) +
    "\nHR & Payroll /dashboard/hr\nStaff /dashboard/staffs\nStaff Salaries /dashboard/financials/salary";
const std::string inventoryManagerList = staffList + "\nInventory /dashboard/inventory";
// The same reports position as for the HR manager, with other pages appended.
const std::string receptionistList =
    withReports(staffList, libraryLine) +
    "\nStaff /dashboard/staffs\nVisitors /dashboard/facilities/visitors\nCommunications /dashboard/communications";
// A lambda called on the spot, so that the constant can be built in several steps and still be
// const. It edits a copy and leaves the shared staff list as it is for the others.
const std::string librarianList = [] {
    std::string list = staffList;
    const std::string portalLibrary = "Library /dashboard/staff/library";
    // The entry is replaced where it stands, so the librarian sees the full library page in fourth
    // place instead of the portal's, and no second "Library" at the end.
    return list.replace(list.find(portalLibrary), portalLibrary.size(), "Library /dashboard/library");
}();

// One role with the list expected for it. The list is held by pointer so that roles can share one;
// the strings are constants of the namespace and outlive the tests.
struct RoleListCase {
    UserRole role;
    const std::string* list;
    // GoogleTest finds this function through the argument's type and prints the role's name when a
    // case fails. Without it the report would show the raw bytes of the struct.
    friend void PrintTo(const RoleListCase& c, std::ostream* out) { *out << userRoleName(c.role).toStdString(); }
};

class SidebarListByRole : public ::testing::TestWithParam<RoleListCase> {};

TEST_P(SidebarListByRole, ListsTheDestinationsOfTheRoleInOrder) {
    ShellEnvironment env(userWithRole(GetParam().role));
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/library"));
    // Comparing the whole text catches a missing, extra, renamed or moved entry at once. Selection
    // is not part of the text, so the location given above has no bearing on what is compared.
    EXPECT_EQ(listed(sidebar), *GetParam().list);
}

// The school admin, campus admin, principal and vice principal share one list, so a difference
// introduced for one of them needs a list of its own. A role that is absent here is not checked by
// this suite.
INSTANTIATE_TEST_SUITE_P(
    Roles, SidebarListByRole,
    ::testing::Values(
        RoleListCase{UserRole::superAdmin, &superAdminList}, RoleListCase{UserRole::schoolAdmin, &schoolAdminList},
        RoleListCase{UserRole::campusAdmin, &schoolAdminList}, RoleListCase{UserRole::principal, &schoolAdminList},
        RoleListCase{UserRole::vicePrincipal, &schoolAdminList}, RoleListCase{UserRole::teacher, &teacherList},
        RoleListCase{UserRole::classTeacher, &classTeacherList}, RoleListCase{UserRole::student, &studentList},
        RoleListCase{UserRole::parent, &parentList}, RoleListCase{UserRole::accountant, &accountantList},
        RoleListCase{UserRole::librarian, &librarianList}, RoleListCase{UserRole::receptionist, &receptionistList},
        RoleListCase{UserRole::transportManager, &transportManagerList},
        RoleListCase{UserRole::inventoryManager, &inventoryManagerList},
        RoleListCase{UserRole::hrManager, &hrManagerList}));

// Labels of the selected tiles in the order they are listed. Several entries can be selected at
// once, hence a list and not a single label.
QStringList selectedLabels(const AppSidebar& sidebar) {
    QStringList labels;
    for (const NavItemTile* tile : sidebar.tiles()) {
        if (tile->isSelected()) labels << tile->destination().label;
    }
    return labels;
}

TEST(AppSidebar, SelectsEveryEntryWhoseRouteBeginsTheLocation) {
    ShellEnvironment teacher(userWithRole(UserRole::teacher));
    AppSidebar portal(teacher.container(), QStringLiteral("/dashboard/teacher/profile"));
    // Both /dashboard/teacher and /dashboard/teacher/profile begin the location, so two entries
    // are selected. "Teachers" at /dashboard/teachers is not, since its route is no prefix of it.
    EXPECT_EQ(selectedLabels(portal), (QStringList{QStringLiteral("Dashboard"), QStringLiteral("Profile")}));

    ShellEnvironment admin(userWithRole(UserRole::superAdmin));
    // "Platform Overview" has the route /dashboard/super-admin, which does begin this location, so
    // this pins the exception to the prefix rule.
    AppSidebar below(admin.container(), QStringLiteral("/dashboard/super-admin/tenants"));
    EXPECT_TRUE(selectedLabels(below).isEmpty()) << "the platform overview is selected on its own route only";
    // A detail page below a listed route keeps its entry selected: /dashboard/students begins
    // /dashboard/students/s1.
    AppSidebar students(admin.container(), QStringLiteral("/dashboard/students/s1"));
    EXPECT_EQ(selectedLabels(students), QStringList{QStringLiteral("Students")});
}

TEST(AppSidebar, TheFilterNarrowsTheListAndSurvivesCollapsing) {
    // With animations off, the width can be checked right after each toggle without waiting for a
    // transition.
    testing::ScopedAnimations off(false);
    ShellEnvironment env(userWithRole(UserRole::principal));
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/library"));
    // The sidebar has to be shown for the later visibility check to mean something: a child of a
    // window that was never shown reports itself as not visible in any case.
    sidebar.show();
    // Upper case on purpose, as the filter has to find "Financials" regardless of case. It goes by
    // the label alone: "Staff Salaries" has "financials" in its route and still drops out.
    QTest::keyClicks(sidebar.filterField(), QStringLiteral("FIN"));
    EXPECT_EQ(listed(sidebar), "Financials /dashboard/financials");

    env.container().notifier(appearanceControllerProvider).toggleSidebar();
    EXPECT_TRUE(sidebar.isCollapsed());
    EXPECT_EQ(sidebar.width(), AppSidebar::collapsedWidth);
    EXPECT_FALSE(sidebar.filterField()->isVisible());
    // An assertion that stops the test, because front() on an empty list is undefined. The single
    // tile also shows that the filter still applies while its field is hidden.
    ASSERT_EQ(sidebar.tiles().size(), 1);
    EXPECT_TRUE(sidebar.tiles().front()->isCollapsed());
    // The collapsed tile carries its label as a tooltip.
    EXPECT_EQ(sidebar.tiles().front()->toolTip(), QStringLiteral("Financials"));

    env.container().notifier(appearanceControllerProvider).toggleSidebar();
    EXPECT_EQ(sidebar.width(), AppSidebar::expandedWidth);
    // Expanding brings back the typed text together with the narrowed list, so the two stay in
    // step.
    EXPECT_EQ(sidebar.filterField()->text(), QStringLiteral("FIN"));
    EXPECT_EQ(listed(sidebar), "Financials /dashboard/financials");

    sidebar.filterField()->clear();
    // Clearing the field restores the principal's full list, which has 40 entries in the shared
    // administration list. Adding or removing an entry there means changing this number too.
    EXPECT_EQ(sidebar.tiles().size(), 40);
}

TEST(AppSidebar, ACollapseAnimatesTheWidthOver220Ms) {
    // Animations are switched on here, so that the change of width can be observed partway.
    testing::ScopedAnimations on(true);
    ShellEnvironment env(userWithRole(UserRole::principal));
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/library"));
    EXPECT_EQ(sidebar.width(), AppSidebar::expandedWidth);
    env.container().notifier(appearanceControllerProvider).setSidebarCollapsed(true);
    // findChild searches the whole tree below the sidebar and returns the first match, so the
    // animation must be owned within that tree, and another one of this kind there could be picked
    // up instead.
    auto* animation = sidebar.findChild<QVariantAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), AppSidebar::widthChangeMs);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic);
    // The clock is moved by hand, so the test does not wait and does not depend on timing. Halfway
    // through, an OutCubic curve has covered 1 - 0.5^3 = 0.875 of the way, so the width lies
    // strictly between the two ends.
    animation->setCurrentTime(AppSidebar::widthChangeMs / 2);
    EXPECT_LT(sidebar.width(), AppSidebar::expandedWidth);
    EXPECT_GT(sidebar.width(), AppSidebar::collapsedWidth);
    // Moving the clock to the full duration must land exactly on the collapsed width, with no
    // remainder from rounding.
    animation->setCurrentTime(AppSidebar::widthChangeMs);
    EXPECT_EQ(sidebar.width(), AppSidebar::collapsedWidth);
}

TEST(AppSidebar, TheCollapseButtonTogglesTheStoredSetting) {
    testing::ScopedAnimations off(false);
    ShellEnvironment env(userWithRole(UserRole::principal));
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/library"));
    sidebar.show();
    EXPECT_EQ(sidebar.logo()->toggleButton()->toolTip(), QStringLiteral("Collapse"));
    QTest::mouseClick(sidebar.logo()->toggleButton(), Qt::LeftButton);
    // Reads the setting from the container and not from the widget, which shows that the click
    // reached the shared state. The tooltip checked next then names the opposite action.
    EXPECT_TRUE(env.container().read(sidebarCollapsedProvider));
    EXPECT_EQ(sidebar.logo()->toggleButton()->toolTip(), QStringLiteral("Expand"));
    EXPECT_TRUE(sidebar.logo()->hasLogoImage()) << "the shipped logo, not the school icon";
}

// Expanded and collapsed, the sidebar shows the logo the program ships; bytes that are no image give
// none, and the school icon stands in.
TEST(AppSidebar, TheLogoIsTheShippedImage) {
    const auto shipped = ResourceAssetBundle().load(QString::fromLatin1(SidebarLogo::logoAsset));
    // Stops here with the load error if the asset is not available, because the table below
    // dereferences the result.
    ASSERT_TRUE(shipped) << shipped.failure().message.toStdString();
    const struct {
        const char* name;
        QByteArray bytes;
        bool decodes;
    } cases[] = {{"shipped", *shipped, true}, {"empty", QByteArray(), false}, {"not an image", "<svg", false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QImage image = SidebarLogo::decodeLogo(each.bytes);
        EXPECT_EQ(!image.isNull(), each.decodes);
        // The size is checked only where decoding succeeds, as a null image has no size to
        // compare. The decoded logo is a square of the fixed decode size.
        if (each.decodes) EXPECT_EQ(image.size(), QSize(SidebarLogo::logoDecodeSize, SidebarLogo::logoDecodeSize));
    }
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        // Builds the logo widget on its own, with a toggle callback that does nothing, so both
        // forms are checked without a sidebar or an environment around them.
        EXPECT_TRUE(SidebarLogo(collapsed, [] {}).hasLogoImage());
    }
}

TEST(AppSidebar, TappingADestinationGoesToItsRoute) {
    ShellEnvironment env(userWithRole(UserRole::student));
    // Gives the router a current location, so that the click below has something to replace.
    env.router().push(QStringLiteral("/dashboard/student/profile"));
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/student/profile"));
    int navigated = 0;
    sidebar.setOnNavigated([&navigated] { ++navigated; });
    sidebar.resize(AppSidebar::expandedWidth, 900);
    sidebar.show();
    // Stays null if no tile has the label, and the assertion after the loop then ends the test
    // before anything is clicked.
    NavItemTile* finance = nullptr;
    for (NavItemTile* tile : sidebar.tiles()) {
        if (tile->destination().label == QStringLiteral("Finance")) finance = tile;
    }
    ASSERT_NE(finance, nullptr);
    QTest::mouseClick(finance, Qt::LeftButton);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/student/fees"));
    // Had the tap pushed the new route, the profile page would remain beneath it and the stack
    // would hold at least two entries.
    EXPECT_EQ(env.router().stack().size(), 1u) << "the location is replaced";
    // The callback runs once for one tap, which matters to an owner that reacts to each call.
    EXPECT_EQ(navigated, 1);
}

TEST(AppSidebar, TheFootShowsTheUserAndSignsOut) {
    testing::ScopedAnimations off(false);
    ShellEnvironment env(userWithRole(UserRole::hrManager));
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/staff"));
    sidebar.show();
    ASSERT_NE(sidebar.profileTile(), nullptr);
    EXPECT_EQ(sidebar.profileTile()->initials(), QStringLiteral("AR"));
    EXPECT_EQ(sidebar.profileTile()->displayName(), QStringLiteral("Asha Rao"));
    EXPECT_EQ(sidebar.profileTile()->roleLabel(), QStringLiteral("HR Manager"));
    EXPECT_EQ(sidebar.profileTile()->signOutButton()->toolTip(), QStringLiteral("Sign Out"));

    QTest::mouseClick(sidebar.profileTile()->signOutButton(), Qt::LeftButton);
    // The signed-out state and the single call to the repository are checked before any events are
    // drained, so both must be in place when the click returns.
    EXPECT_EQ(env.auth().state(), AuthState::unauthenticated());
    EXPECT_EQ(env.repository().signOuts, 1);
    // Delivers the pending events first, so that the sidebar is examined after it has had the
    // chance to follow the sign-out.
    testing::drainEvents();
    EXPECT_TRUE(sidebar.tiles().isEmpty()) << "nobody signed in: nothing to list";
    // The tile at the foot remains without a user and falls back to placeholders, with an empty
    // role label. It is fetched from the sidebar again and not kept from before the sign-out.
    ASSERT_NE(sidebar.profileTile(), nullptr);
    EXPECT_EQ(sidebar.profileTile()->initials(), QStringLiteral("??"));
    EXPECT_EQ(sidebar.profileTile()->displayName(), QStringLiteral("User"));
    EXPECT_EQ(sidebar.profileTile()->roleLabel(), QString());
}

TEST(AppSidebar, CollapsedItOffersTheLoneSignOutButton) {
    testing::ScopedAnimations off(false);
    ShellEnvironment env(userWithRole(UserRole::teacher));
    // Collapsed before the sidebar is built, so this covers the state taken up at construction and
    // not a later change.
    env.container().notifier(appearanceControllerProvider).setSidebarCollapsed(true);
    AppSidebar sidebar(env.container(), QStringLiteral("/dashboard/teacher"));
    sidebar.show();
    EXPECT_EQ(sidebar.width(), AppSidebar::collapsedWidth);
    // Collapsed, the profile tile is absent altogether and not merely hidden, so callers have to
    // check the pointer. The sidebar's own button takes over signing out.
    EXPECT_EQ(sidebar.profileTile(), nullptr);
    ASSERT_NE(sidebar.signOutButton(), nullptr);
    // The comparison is case-sensitive, and this text is spelled with a small "o", unlike the
    // tooltip of the button in the profile tile.
    EXPECT_EQ(sidebar.signOutButton()->toolTip(), QStringLiteral("Sign out"));
    QTest::mouseClick(sidebar.signOutButton(), Qt::LeftButton);
    EXPECT_EQ(env.auth().state(), AuthState::unauthenticated());
}

} // namespace
} // namespace morvik
