#include "app/core/presentation/tappable_surface.h"
#include "app/core/router/route_tree.h"
#include "app/shell/dashboard/dashboard_shell.h"
#include "app/shell/dashboard/nav_destination.h"
#include "app/shell/routes/app_route_table.h"

#include "app/shell/routes/route_table_rows.h"
#include "app/shell/routes/ruled_route_environment.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

namespace morvik::testing {
namespace {

// The routes a role is let into and yet reaches from no sidebar entry and no tile of a page behind one,
// by design: each is opened from a page with the record or the choice it needs.
const std::set<std::string> roleReachExceptions{
    // Detail, edit and follow-up pages of one record, opened from its list with the record's id.
    "/dashboard/admissions/:id",
    "/dashboard/students/:id",
    "/dashboard/students/:id/edit",
    "/dashboard/parents/:id",
    "/dashboard/parents/:id/edit",
    "/dashboard/users/:id/edit",
    "/dashboard/chat/:roomId",
    "/dashboard/documents/:id",
    "/dashboard/reports/:id",
    "/dashboard/academics/examination/:examId/schedule",
    "/dashboard/academics/examination/report-cards/:examId",
    "/dashboard/academics/examination/report-card/:reportCardId",
    "/dashboard/academics/examination/analytics/:examId",
    "/dashboard/academics/examination/student/:studentId",
    "/dashboard/financials/ledger/:studentId",
    "/dashboard/financials/collect/:ledgerId",
    "/dashboard/financials/receipt",
    "/dashboard/hr/salary/history/:employeeId",
    "/dashboard/saas/tenants/:tenantId",
    "/dashboard/certificates/preview",
    "/dashboard/id-cards/preview",
};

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

// The tiles a page shows: the tappable surfaces of its screen, the dashboard's own sidebar and top bar
// left out.
std::vector<TappableSurface*> roleReachTiles(QWidget* page) {
    auto* shell = qobject_cast<DashboardShell*>(page);
    if (!shell || !shell->page()) return {};
    std::vector<TappableSurface*> tiles;
    for (TappableSurface* surface : shell->page()->findChildren<TappableSurface*>())
        if (surface->isTappable() && surface->isVisibleTo(shell->page())) tiles.push_back(surface);
    return tiles;
}

class RoleReachWalk : public ::testing::TestWithParam<UserRole> {};

// Under the application's rules, a role's sidebar entries and the tiles of the pages they open (one level
// down) lead to every route of the table the role is let into, but the exceptions above.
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

    for (const NavDestination& entry : getNavItems(user)) {
        SCOPED_TRACE(entry.route.toStdString());
        env.go(entry.route);
        record();
        const std::size_t tileCount = roleReachTiles(env.currentPage()).size();
        for (std::size_t index = 0; index < tileCount; ++index) {
            if (env.location() != QUrl(entry.route).path()) env.go(entry.route);
            const std::vector<TappableSurface*> tiles = roleReachTiles(env.currentPage());
            if (index >= tiles.size()) break;
            {
                RoleReachDismisser dismisser;
                QTest::mouseClick(tiles[index], Qt::LeftButton);
                drainEvents();
            }
            record();
        }
    }

    QStringList reachedKeys;
    QStringList excepted;
    QStringList missed;
    for (const RouteRow* row : admitted) {
        const QString key = QString::fromUtf8(row->route);
        if (reached.count(row->route))
            reachedKeys << key;
        else if (roleReachExceptions.count(row->route))
            excepted << key;
        else
            missed << key;
    }
    // The walk's table: what the role is let into, what it reaches, and what it does not.
    std::cout << "[reach] " << userRoleString(user.role).toStdString() << " admitted=" << admitted.size()
              << " reached=" << reachedKeys.size() << " excepted=" << excepted.size() << " missed=" << missed.size()
              << "\n  not reached (exceptions): " << excepted.join(u' ').toStdString()
              << "\n  not reached (missed): " << missed.join(u' ').toStdString() << "\n";
    EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleReachWalk, ::testing::ValuesIn(allUserRoles()),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

} // namespace
} // namespace morvik::testing
