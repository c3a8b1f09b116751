#include "app/core/presentation/tappable_surface.h"
#include "app/core/router/route_tree.h"
#include "app/shell/dashboard/app_top_bar.h"
#include "app/shell/dashboard/dashboard_shell.h"
#include "app/shell/dashboard/initials_avatar.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/shell/dashboard/user_avatar_menu.h"
#include "app/shell/dashboard/nav_destination.h"
#include "app/shell/routes/app_route_table.h"

#include "app/shell/routes/route_table_rows.h"
#include "app/shell/routes/ruled_route_environment.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

namespace morvik::testing {
namespace {

// Why a route the gate lets a role into may lack a way in from the sidebar, its hubs and the top bar.
enum class RoleReachException {
    none,
    recordPage,    // a record's own page (a path parameter): opened from its list with the record's id
    handedOn,      // a page that shows what the step before it hands on (the chosen people, the receipt)
    otherPortal,   // another role's portal, which the gate opens to a school's administrators to look at
    ownRowsOnly,   // let in only by a right to the role's own rows, which its own portal pages show
    sameScreen,    // a second path to a screen the role reaches under another
    schoolPreview, // a school's own page, which the operator opens while previewing that school
    leftOut,       // left out of the role's sidebar on purpose (see roleReachLeftOut)
    openGap,       // no screen leads there yet (see roleReachOpenGaps)
};

// Areas the gate opens to a role that its sidebar leaves out on purpose.
const std::vector<std::pair<std::vector<UserRole>, std::set<std::string>>> roleReachLeftOut{
    // The portals carry their own timetable and no assistant: parents and students are kept out of the
    // school's calendar desk and its events, and of the AI screens.
    {{UserRole::parent, UserRole::student},
     {"calendar-dashboard", "/dashboard/calendar/view", "/dashboard/calendar/class", "/dashboard/calendar/teacher",
      "/dashboard/calendar/builder", "/dashboard/calendar/reports", "/dashboard/calendar/student", "events",
      "/dashboard/events/list", "/dashboard/events/notifications", "ai_assistant", "/dashboard/ai/chat",
      "/dashboard/ai/school-gpt", "/dashboard/ai/search", "/dashboard/ai/prompts", "/dashboard/ai/templates",
      "/dashboard/ai/generator"}},
    // The gate opens the HR area to staffView and the facilities hub to visitorsView, but the HR records
    // need hrView: the receptionist's Staff and Visitors entries open the desks the role can use.
    {{UserRole::receptionist},
     {"hr", "/dashboard/hr/employees", "/dashboard/hr/masters", "/dashboard/hr/leave", "/dashboard/hr/crm",
      "/dashboard/hr/performance", "/dashboard/hr/documents", "/dashboard/hr/reports", "facilities"}},
};

// Pages the gate opens and no screen, sidebar entry or tile leads to yet: none now; a page listed here
// is counted apart from the misses.
const std::set<std::string> roleReachOpenGaps{};

// The pages that show what the step before them hands on: opened on their own they have nothing to show.
const std::set<std::string> roleReachHandedOn{"/dashboard/certificates/preview", "/dashboard/id-cards/preview",
                                              "/dashboard/financials/receipt"};

// The portal pages of each role, by the prefix of their paths.
const std::vector<std::pair<UserRole, QString>> roleReachPortals{
    {UserRole::teacher, "/dashboard/teacher"},        {UserRole::classTeacher, "/dashboard/teacher"},
    {UserRole::student, "/dashboard/student"},        {UserRole::parent, "/dashboard/parent"},
    {UserRole::accountant, "/dashboard/staff"},       {UserRole::librarian, "/dashboard/staff"},
    {UserRole::receptionist, "/dashboard/staff"},     {UserRole::transportManager, "/dashboard/staff"},
    {UserRole::inventoryManager, "/dashboard/staff"}, {UserRole::hrManager, "/dashboard/staff"}};

bool roleReachIsOtherPortal(UserRole role, const QString& path) {
    const auto under = [&path](const QString& prefix) {
        return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
    };
    bool otherPortal = false;
    for (const auto& portal : roleReachPortals) {
        if (!under(portal.second)) continue;
        if (portal.first == role) return false;
        otherPortal = true;
    }
    return otherPortal;
}

// Whether the rule lets the user in without any right to the user's own rows only.
bool roleReachAdmitsBeyondOwnRows(const AdmissionRule& rule, const AppUser& user) {
    if (std::find(rule.alsoRoles.begin(), rule.alsoRoles.end(), user.role) != rule.alsoRoles.end()) return true;
    return std::all_of(rule.allOf.begin(), rule.allOf.end(), [&](const std::vector<AppPermission>& group) {
        return std::any_of(group.begin(), group.end(), [&](AppPermission permission) {
            return user.hasPermission(permission) && !appPermissionName(permission).endsWith(QLatin1String("Own"));
        });
    });
}

// How many levels of tiles the walk follows below a sidebar page: the page's own and those of the hubs
// they open.
constexpr int roleReachTileLevels = 2;

// Whether a surface of the top bar leads to a page: not the menu, back, theme and palette buttons, nor
// the account's avatar (its menu's "Settings" is followed on its own).
bool roleReachTopBarTile(const TappableSurface& surface, const QWidget& bar) {
    if (!surface.isTappable() || !surface.isVisibleTo(&bar)) return false;
    if (qobject_cast<const InitialsAvatar*>(&surface)) return false;
    if (const auto* button = qobject_cast<const ShellIconButton*>(&surface))
        return !QStringList{"menu", "arrow_back", "dark_mode", "light_mode", "keyboard"}.contains(button->iconName());
    return true;
}

AppUser roleReachUser(UserRole role) {
    std::optional<QString> school;
    if (role != UserRole::superAdmin) school = QStringLiteral("s1");
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role),
                   .firstName = QStringLiteral("Asha"),
                   .role = role,
                   .schoolId = school};
}

// While a tap runs, every dialog or menu it opens is dismissed at once: the walk follows navigation only.
class RoleReachDismisser {
public:
    RoleReachDismisser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer_.start(0);
    }

private:
    QTimer timer_;
};

// The tiles a page shows: the tappable surfaces and push buttons of its screen (the dashboard's own
// sidebar and top bar left out, and a sign-out button, which would end the walk's session), in their order.
std::vector<QWidget*> roleReachTiles(QWidget* page) {
    auto* shell = qobject_cast<DashboardShell*>(page);
    if (!shell || !shell->page()) return {};
    QWidget* screen = shell->page();
    std::vector<QWidget*> tiles;
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(screen) || !widget->isEnabled()) continue;
        if (widget->objectName().endsWith(QLatin1String("SignOut"))) continue;
        const auto* surface = qobject_cast<TappableSurface*>(widget);
        const auto* button = qobject_cast<QPushButton*>(widget);
        if ((surface && surface->isTappable()) || (button && !button->isCheckable())) tiles.push_back(widget);
    }
    return tiles;
}

// What a person reads on a tile: a button's text, else the first text of a label inside it.
QString roleReachTileName(QWidget& tile) {
    if (auto* button = qobject_cast<QPushButton*>(&tile)) return button->text();
    for (QLabel* label : tile.findChildren<QLabel*>())
        if (!label->text().isEmpty()) return label->text();
    return tile.objectName();
}

class RoleReachWalk : public ::testing::TestWithParam<UserRole> {};

// Under the application's rules, a role's sidebar entries and the tiles of the pages they open (one level
// down) lead to every route of the table the role is let into, but the exceptions above, and no tile the
// walk taps ends at "/unauthorized".
TEST_P(RoleReachWalk, ReachesEveryAdmittedRouteFromTheSidebarOrItsTiles) {
    const AppUser user = roleReachUser(GetParam());
    RuledRouteEnvironment env(user);
    ASSERT_TRUE(env.service()
                    .collection(QStringLiteral("schools"))
                    .doc(QStringLiteral("s1"))
                    .set({{"schoolCode", "ONE"}, {"schoolName", "One School"}, {"active", true}}));
    env.startProgram();
    const std::vector<Route> routes = appRouteTable(env.container());

    // Each route of the table by the key its row names it with.
    std::map<const Route*, std::string> keyOfRoute;
    std::vector<const RouteRow*> admitted;
    for (const RouteRow& row : routeRows()) {
        if (!row.insideFrame()) continue;
        const std::optional<RouteMatch> match = matchRoute(routes, QUrl(row.location).path());
        ASSERT_TRUE(match) << row.location;
        keyOfRoute[match->chain.back()] = row.route;
        // The operator opens a school's pages through a preview of that school, not from the sidebar.
        const bool previewOnly = user.role == UserRole::superAdmin && row.rule.superAdminToOverview;
        if (row.rule.admits(user) && !previewOnly) admitted.push_back(&row);
    }
    std::set<std::string> reached;
    const auto record = [&] {
        const std::optional<RouteMatch> match = matchRoute(routes, env.location());
        if (match && keyOfRoute.count(match->chain.back())) reached.insert(keyOfRoute[match->chain.back()]);
    };
    const auto tap = [&](QWidget* tile) {
        RoleReachDismisser dismisser;
        QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
        record();
    };

    // The top bar's ways in, the same on every page: search, messages, notifications, appearance and the
    // account menu's "Settings", whose page is followed like a sidebar page.
    const std::vector<NavDestination> entries = getNavItems(user);
    ASSERT_FALSE(entries.empty());
    std::vector<std::pair<QString, int>> pending;
    for (const NavDestination& entry : entries)
        pending.emplace_back(entry.route, 0);
    env.go(entries.front().route);
    auto* bar = env.currentPage() ? env.currentPage()->findChild<AppTopBar*>() : nullptr;
    ASSERT_NE(bar, nullptr);
    std::size_t barTiles = 0;
    for (TappableSurface* surface : bar->findChildren<TappableSurface*>())
        barTiles += roleReachTopBarTile(*surface, *bar) ? 1 : 0;
    for (std::size_t index = 0; index < barTiles; ++index) {
        env.go(entries.front().route);
        bar = env.currentPage()->findChild<AppTopBar*>();
        std::vector<TappableSurface*> tiles;
        for (TappableSurface* surface : bar->findChildren<TappableSurface*>())
            if (roleReachTopBarTile(*surface, *bar)) tiles.push_back(surface);
        if (index < tiles.size()) tap(tiles[index]);
    }
    env.go(entries.front().route);
    if (auto* account = env.currentPage()->findChild<UserAvatarMenu*>())
        for (QAction* action : account->menu()->actions())
            if (action->data().toString() == QLatin1String(UserAvatarMenu::settingsValue)) {
                action->trigger();
                drainEvents();
                record();
                pending.emplace_back(env.location(), 0);
            }

    // Each sidebar page and the account's settings, then the pages their tiles open, and the pages those
    // tiles open in turn.
    std::set<QString> followed;
    // Taps that end at "/unauthorized": a way shown that the role cannot follow.
    QStringList refusedTaps;
    for (std::size_t next = 0; next < pending.size(); ++next) {
        const auto [location, depth] = pending[next];
        SCOPED_TRACE(location.toStdString());
        env.go(location);
        record();
        const QString shown = env.router().current().state.uri.toString();
        if (!followed.insert(shown).second) continue;
        const std::size_t tileCount = roleReachTiles(env.currentPage()).size();
        for (std::size_t index = 0; index < tileCount; ++index) {
            if (env.router().current().state.uri.toString() != shown) env.go(location);
            const std::vector<QWidget*> tiles = roleReachTiles(env.currentPage());
            if (index >= tiles.size()) break;
            const QString tileName = roleReachTileName(*tiles[index]);
            tap(tiles[index]);
            const QString opened = env.router().current().state.uri.toString();
            if (env.location() == QLatin1String("/unauthorized"))
                refusedTaps << shown + QStringLiteral(" -> ") + tileName;
            if (depth < roleReachTileLevels - 1 && opened != shown && !followed.count(opened))
                pending.emplace_back(opened, depth + 1);
        }
    }

    std::set<std::string> reachedScreens;
    for (const RouteRow* row : admitted)
        if (reached.count(row->route)) reachedScreens.insert(row->screen);
    const auto exceptionOf = [&](const RouteRow& row) {
        const QString path = QUrl(row.location).path();
        const std::optional<RouteMatch> match = matchRoute(routes, path);
        if (std::any_of(match->chain.begin(), match->chain.end(),
                        [](const Route* route) { return route->pattern.contains(QLatin1Char(':')); }))
            return RoleReachException::recordPage;
        if (roleReachHandedOn.count(row.route)) return RoleReachException::handedOn;
        if (roleReachIsOtherPortal(user.role, path)) return RoleReachException::otherPortal;
        if (!roleReachAdmitsBeyondOwnRows(row.rule, user)) return RoleReachException::ownRowsOnly;
        if (reachedScreens.count(row.screen)) return RoleReachException::sameScreen;
        if (user.role == UserRole::superAdmin && row.rule.admits(roleReachUser(UserRole::schoolAdmin)))
            return RoleReachException::schoolPreview;
        for (const auto& [roles, keys] : roleReachLeftOut)
            if (std::find(roles.begin(), roles.end(), user.role) != roles.end() && keys.count(row.route))
                return RoleReachException::leftOut;
        if (roleReachOpenGaps.count(row.route)) return RoleReachException::openGap;
        return RoleReachException::none;
    };
    QStringList reachedKeys;
    QStringList excepted;
    QStringList gaps;
    QStringList missed;
    for (const RouteRow* row : admitted) {
        const QString key = QString::fromUtf8(row->route);
        const RoleReachException exception = reached.count(row->route) ? RoleReachException::none : exceptionOf(*row);
        if (reached.count(row->route))
            reachedKeys << key;
        else if (exception == RoleReachException::openGap)
            gaps << key;
        else if (exception != RoleReachException::none)
            excepted << key;
        else
            missed << key;
    }
    // The walk's table: what the role is let into, what it reaches, and what it does not.
    std::cout << "[reach] " << userRoleString(user.role).toStdString() << " admitted=" << admitted.size()
              << " reached=" << reachedKeys.size() << " excepted=" << excepted.size() << " gaps=" << gaps.size()
              << " missed=" << missed.size() << "\n  not reached (exceptions): " << excepted.join(u' ').toStdString()
              << "\n  not reached (open gaps): " << gaps.join(u' ').toStdString()
              << "\n  not reached (missed): " << missed.join(u' ').toStdString()
              << "\n  taps refused: " << refusedTaps.join(QStringLiteral(" | ")).toStdString() << "\n";
    EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n').toStdString();
    EXPECT_TRUE(refusedTaps.isEmpty()) << refusedTaps.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleReachWalk, ::testing::ValuesIn(allUserRoles()),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

} // namespace
} // namespace morvik::testing
