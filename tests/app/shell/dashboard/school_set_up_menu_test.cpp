#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/router/app_routes.h"
#include "app/shell/dashboard/app_sidebar.h"
#include "app/shell/dashboard/nav_destination.h"
#include "app/shell/dashboard/nav_item_tile.h"

#include "app/shell/routes/ruled_route_environment.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace morvik::testing {
namespace {

// A sidebar entry that sets up or teaches the school, and the screen its page shows.
struct SchoolMenuEntry {
    const char* label;
    const char* route;
    const char* screen;
};

const std::vector<SchoolMenuEntry> schoolMenuEntries{
    {"School Structure", "/dashboard/structure", "SchoolStructureHubScreen"},
    {"Academics", "/dashboard/academics", "AcademicDashboardScreen"},
    {"Examinations", "/dashboard/academics/examination", "ExaminationDashboardScreen"},
    {"Homework", "/dashboard/academics/homework", "HomeworkDashboardScreen"},
    {"Parents", "/dashboard/parents", "ParentDashboardScreen"},
};

AppUser schoolMenuUser(UserRole role) {
    std::optional<QString> school;
    if (role != UserRole::superAdmin) school = QStringLiteral("s1");
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role), .role = role, .schoolId = school};
}

bool listsEntry(const std::vector<NavDestination>& items, const SchoolMenuEntry& entry) {
    return std::any_of(items.begin(), items.end(), [&entry](const NavDestination& item) {
        return item.label == QLatin1String(entry.label) && item.route == QLatin1String(entry.route);
    });
}

bool showsScreenNamed(const QWidget& page, const char* screen) {
    const QString wanted = QStringLiteral("morvik::") + QLatin1String(screen);
    if (QString::fromLatin1(page.metaObject()->className()) == wanted) return true;
    for (const QWidget* child : page.findChildren<QWidget*>())
        if (QString::fromLatin1(child->metaObject()->className()) == wanted) return true;
    return false;
}

// Opens `home`, then taps the sidebar entry to `entry.route` and checks that its screen shows; false
// when the sidebar lists no such entry.
bool openedFromSidebar(RuledRouteEnvironment& env, const QString& home, const SchoolMenuEntry& entry) {
    env.go(home);
    auto* sidebar = env.screen<AppSidebar>();
    EXPECT_NE(sidebar, nullptr) << env.location().toStdString();
    if (!sidebar) return false;
    NavItemTile* tile = nullptr;
    for (NavItemTile* each : sidebar->tiles())
        if (each->destination().route == QLatin1String(entry.route)) tile = each;
    if (!tile) return false;
    EXPECT_EQ(tile->destination().label, QLatin1String(entry.label));
    QTest::mouseClick(tile, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(env.location(), QLatin1String(entry.route)) << "the gate lets the role in";
    EXPECT_TRUE(env.currentPage() && showsScreenNamed(*env.currentPage(), entry.screen));
    return true;
}

// The school's own administration lists the five entries; no other role does.
TEST(SchoolSetUpMenu, TheSchoolsAdministrationAloneListsTheEntries) {
    const std::vector<UserRole> administration{UserRole::schoolAdmin, UserRole::campusAdmin, UserRole::principal,
                                               UserRole::vicePrincipal};
    for (UserRole role : allUserRoles()) {
        const std::vector<NavDestination> items = getNavItems(schoolMenuUser(role));
        const bool administers = std::find(administration.begin(), administration.end(), role) != administration.end();
        for (const SchoolMenuEntry& entry : schoolMenuEntries)
            EXPECT_EQ(listsEntry(items, entry), administers)
                << userRoleString(role).toStdString() << " " << entry.label;
    }
}

class SchoolSetUpMenuByRole : public ::testing::TestWithParam<UserRole> {};

// Each entry the role's sidebar lists opens its page through the real routes and their gate, under the
// application's access rules.
TEST_P(SchoolSetUpMenuByRole, EveryListedEntryOpensItsPage) {
    const AppUser user = schoolMenuUser(GetParam());
    RuledRouteEnvironment env(user);
    ASSERT_TRUE(env.service()
                    .collection(QStringLiteral("schools"))
                    .doc(QStringLiteral("s1"))
                    .set({{"schoolCode", "ONE"}, {"schoolName", "One School"}, {"active", true}}));
    env.startProgram();
    int opened = 0;
    for (const SchoolMenuEntry& entry : schoolMenuEntries) {
        SCOPED_TRACE(entry.label);
        if (openedFromSidebar(env, QStringLiteral("/dashboard/school-admin"), entry)) ++opened;
    }
    EXPECT_EQ(opened, int(schoolMenuEntries.size()));
}

INSTANTIATE_TEST_SUITE_P(Roles, SchoolSetUpMenuByRole,
                         ::testing::Values(UserRole::schoolAdmin, UserRole::campusAdmin, UserRole::principal,
                                           UserRole::vicePrincipal),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

// The teacher's entries that the school's own screens serve, rather than a portal page.
const std::vector<SchoolMenuEntry> teacherMenuEntries{
    {"Attendance", "/dashboard/attendance/students", "StudentAttendanceScreen"},
    {"Homework", "/dashboard/academics/homework/teacher", "TeacherHomeworkScreen"},
    {"Results", "/dashboard/academics/examination", "ExaminationDashboardScreen"},
    {"Timetable", "/dashboard/calendar/teacher", "TeacherTimetableScreen"},
};

class TeacherMenuByRole : public ::testing::TestWithParam<UserRole> {};

// Each of these entries of a teacher's sidebar opens its screen through the real routes and their gate,
// under the application's access rules; marks entry is one tap further, from "Results".
TEST_P(TeacherMenuByRole, EveryEntryOpensItsScreenAndResultsLeadToMarksEntry) {
    RuledRouteEnvironment env(schoolMenuUser(GetParam()));
    env.startProgram();
    for (const SchoolMenuEntry& entry : teacherMenuEntries) {
        SCOPED_TRACE(entry.label);
        EXPECT_TRUE(openedFromSidebar(env, QStringLiteral("/dashboard/teacher"), entry)) << "listed";
    }

    env.go(QStringLiteral("/dashboard/academics/examination"));
    HubDashboardCard* marks = nullptr;
    for (HubDashboardCard* card : env.currentPage()->findChildren<HubDashboardCard*>())
        if (card->options().title == QStringLiteral("Marks Entry")) marks = card;
    ASSERT_NE(marks, nullptr);
    QTest::mouseClick(marks, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/examination/marks-entry"));
    EXPECT_TRUE(showsScreenNamed(*env.currentPage(), "MarksEntryScreen"));
}

INSTANTIATE_TEST_SUITE_P(Roles, TeacherMenuByRole, ::testing::Values(UserRole::teacher, UserRole::classTeacher),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

} // namespace
} // namespace morvik::testing
