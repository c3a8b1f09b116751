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
    env.go(QStringLiteral("/dashboard/school-admin"));
    int opened = 0;
    for (const SchoolMenuEntry& entry : schoolMenuEntries) {
        SCOPED_TRACE(entry.label);
        env.go(QStringLiteral("/dashboard/school-admin"));
        auto* sidebar = env.screen<AppSidebar>();
        ASSERT_NE(sidebar, nullptr) << env.location().toStdString();
        NavItemTile* tile = nullptr;
        for (NavItemTile* each : sidebar->tiles())
            if (each->destination().route == QLatin1String(entry.route)) tile = each;
        if (!tile) continue;
        QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(env.location(), QLatin1String(entry.route)) << "the gate lets the role in";
        ASSERT_NE(env.currentPage(), nullptr);
        EXPECT_TRUE(showsScreenNamed(*env.currentPage(), entry.screen));
        ++opened;
    }
    EXPECT_EQ(opened, int(schoolMenuEntries.size()));
}

INSTANTIATE_TEST_SUITE_P(Roles, SchoolSetUpMenuByRole,
                         ::testing::Values(UserRole::schoolAdmin, UserRole::campusAdmin, UserRole::principal,
                                           UserRole::vicePrincipal),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

} // namespace
} // namespace morvik::testing
