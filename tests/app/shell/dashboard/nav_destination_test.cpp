/*
 * Checks the rules that decide what the dashboard's sidebar lists and marks: when an entry counts
 * as selected for a location, how a typed text narrows the entries, which desk role gets which
 * module, and whether each icon name is drawn as one glyph. The first two tests feed hand-made
 * entries from destination() to the functions, while the last two read the real lists that
 * getNavItems() returns for a user's role. No test opens a window; the glyph check runs Qt's text
 * layout directly.
 */
#include "app/shell/dashboard/nav_destination.h"

#include "app/core/theme/material_icons.h"
#include "app/core/session/app_user.h"
#include "app/core/session/user_role.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtGui/QTextLayout>

namespace morvik {
namespace {

// Fills in just a label and a route, since the tests using it compare nothing else; the second and
// third members stay empty and the permission is the same for each entry.
NavDestination destination(const char* label, const char* route) {
    return {QString::fromLatin1(label), {}, {}, QString::fromLatin1(route), AppPermission::dashboardView};
}

TEST(NavDestination, SelectedOnAndBelowItsRouteButThePlatformOverviewOnlyOnItsOwn) {
    const NavDestination overview = destination("Platform Overview", "/dashboard/super-admin");
    const NavDestination students = destination("Students", "/dashboard/students");
    const NavDestination teacherHome = destination("Dashboard", "/dashboard/teacher");
    EXPECT_TRUE(isNavItemSelected(overview, QStringLiteral("/dashboard/super-admin")));
    // The overview must match its location exactly. Under the rule of the other entries it would
    // stay selected on the tenants page, which lies below its route.
    EXPECT_FALSE(isNavItemSelected(overview, QStringLiteral("/dashboard/super-admin/tenants")));
    EXPECT_TRUE(isNavItemSelected(students, QStringLiteral("/dashboard/students/s1")));
    // "student" and "students" are different path segments, although the two routes share a long
    // beginning.
    EXPECT_FALSE(isNavItemSelected(students, QStringLiteral("/dashboard/student/profile")));
    EXPECT_TRUE(isNavItemSelected(teacherHome, QStringLiteral("/dashboard/teacher/attendance")));
    EXPECT_TRUE(isNavItemSelected(teacherHome, QStringLiteral("/dashboard/teacher")));
    // A query after the route does not end the match.
    EXPECT_TRUE(isNavItemSelected(teacherHome, QStringLiteral("/dashboard/teacher?tab=leave")));
    // "/dashboard/teachers/list" begins with the characters of "/dashboard/teacher", so a bare
    // prefix test would select the entry. The match has to end where a path segment ends.
    EXPECT_FALSE(isNavItemSelected(teacherHome, QStringLiteral("/dashboard/teachers/list")))
        << "the teachers' register is not below the teacher's home";
}

TEST(NavDestination, TheFilterKeepsLabelsContainingItInAnyCaseInOrder) {
    const std::vector<NavDestination> items{destination("Financials", "/a"), destination("Payments", "/b"),
                                            destination("Fine Arts", "/c")};
    // Joining the labels with a bar lets one comparison check both which entries are kept and
    // their order.
    const auto labels = [](const std::vector<NavDestination>& kept) {
        QStringList names;
        for (const auto& item : kept)
            names << item.label;
        return names.join(QLatin1Char('|')).toStdString();
    };
    // "FIN" is found in "Financials" and in "Fine Arts" whatever the case; "Payments" between them
    // drops out and the other two keep their order.
    EXPECT_EQ(labels(filterNavItems(items, QStringLiteral("FIN"))), "Financials|Fine Arts");
    // The text may stand anywhere in the label, here at its end.
    EXPECT_EQ(labels(filterNavItems(items, QStringLiteral("ments"))), "Payments");
    EXPECT_EQ(labels(filterNavItems(items, QString())), "Financials|Payments|Fine Arts");
    EXPECT_EQ(labels(filterNavItems(items, QStringLiteral("zzz"))), "");
}

// A desk's pages stand outside the staff dashboard: the staff holding its permission find its module in
// the sidebar, the other desks do not.
TEST(NavDestination, EachDeskListsItsOwnModule) {
    struct DeskCase {
        const char* route;
        std::vector<UserRole> listedFor;
    };
    // Each route below is tried against all six roles, so a module listed for the wrong desk fails
    // just as a missing one does.
    const std::vector<UserRole> desks{UserRole::transportManager, UserRole::librarian,        UserRole::accountant,
                                      UserRole::receptionist,     UserRole::inventoryManager, UserRole::hrManager};
    for (const DeskCase& desk : {DeskCase{"/dashboard/facilities/transport", {UserRole::transportManager}},
                                 DeskCase{"/dashboard/hr", {UserRole::accountant, UserRole::hrManager}},
                                 DeskCase{"/dashboard/inventory", {UserRole::inventoryManager}},
                                 DeskCase{"/dashboard/facilities/visitors", {UserRole::receptionist}},
                                 DeskCase{"/dashboard/library", {UserRole::librarian}}}) {
        for (const UserRole role : desks) {
            bool listed = false;
            for (const NavDestination& item : getNavItems(AppUser{.uid = "u-1", .role = role}))
                listed = listed || item.route == QString::fromLatin1(desk.route);
            const bool expected = std::find(desk.listedFor.begin(), desk.listedFor.end(), role) != desk.listedFor.end();
            EXPECT_EQ(listed, expected) << desk.route << " for " << userRoleName(role).toStdString();
        }
    }
}

// Shapes the text as one line and adds up the glyphs of its runs, as a layout may split a text
// into several. The line has to be created between beginLayout() and endLayout() before there are
// glyph runs to read. An icon name the font knows collapses into one glyph, so "menu" gives 1, not
// one glyph for each of its 4 letters.
int glyphCount(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += static_cast<int>(run.glyphIndexes().size());
    return glyphs;
}

// A name the icon font does not know would show as its letters.
TEST(NavDestination, EveryIconOfEveryListIsAGlyphOfTheIconFont) {
    // A set, because the same icon turns up in the lists of several roles and needs measuring
    // once.
    QSet<QString> icons;
    for (UserRole role : allUserRoles()) {
        for (const NavDestination& item : getNavItems(AppUser{.role = role}))
            icons << item.icon << item.selectedIcon;
    }
    // These names are added by hand, as they are checked whether or not a role's list contains
    // them.
    for (const char* frameIcon :
         {"menu", "arrow_back", "search", "chat_bubble_outline", "notifications_none", "dark_mode", "light_mode",
          "palette", "logout", "chevron_left", "chevron_right", "school"})
        icons << QString::fromLatin1(frameIcon);
    for (const QString& icon : icons)
        EXPECT_EQ(glyphCount(icon, MaterialIcons::font(24)), 1) << icon.toStdString();
}

} // namespace
} // namespace morvik
