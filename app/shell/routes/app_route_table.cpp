#include "app/shell/routes/app_route_table.h"

#include "app/shell/dashboard/dashboard_frame_builder.h"
#include "app/core/router/app_routes.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/shell/routes/route_placeholder.h"
#include "app/features/saas/presentation/force_password_change_screen.h"
#include "app/features/auth/presentation/sign_in_routes.h"
#include "app/features/offline/presentation/offline_sync_routes.h"
#include "app/features/saas/presentation/saas_console_routes.h"
#include "app/features/search/presentation/global_search_routes.h"
#include "app/features/users/presentation/user_routes.h"
#include "app/core/presentation/fallback_error_view.h"

#include <algorithm>
#include <array>

namespace morvik {
namespace {

using AreaRoute = Route (*)(ProviderContainer&);

// The frame's areas in the order the router tries them. Only transport and visitors share a beginning
// with another area, the facilities hub, and they come first.
constexpr std::array<AreaRoute, 41> dashboardAreas{
    teacherPortalArea,
    studentPortalArea,
    parentPortalArea,
    staffPortalArea,
    superAdminArea,
    paymentsArea,
    hrArea,
    saasConsoleRoute,
    reportsArea,
    analyticsArea,
    settingsArea,
    aiArea,
    eventsArea,
    documentsArea,
    supportArea,
    offlineSyncRoute,
    schoolsArea,
    calendarArea,
    admissionsArea,
    idCardsArea,
    certificatesArea,
    libraryArea,
    inventoryArea,
    transportArea,
    visitorsArea,
    helpdeskArea,
    globalSearchRoute,
    notificationsArea,
    schoolAdminArea,
    studentsArea,
    teachersArea,
    parentsArea,
    staffsArea,
    attendanceArea,
    academicsArea,
    financialsArea,
    communicationsArea,
    facilitiesArea,
    chatArea,
    userManagementRoute,
    structureArea,
};

// The sign-in feature's routes with the forced password change in its place before "/unauthorized".
std::vector<Route> signInRows(ProviderContainer& container) {
    std::vector<Route> rows = signInRoutes(container);
    const auto unauthorized = std::find_if(rows.begin(), rows.end(),
                                           [](const Route& route) { return route.pattern == AppRoutes::unauthorized; });
    rows.insert(unauthorized, forcePasswordChangeRoute(container));
    return rows;
}

Route dashboardFrame(ProviderContainer& container) {
    Route frame{.pattern = QString(), .frame = dashboardFrameBuilder(container)};
    for (const AreaRoute area : dashboardAreas)
        frame.children.push_back(area(container));
    return frame;
}

Route::PageBuilder guarded(Route::PageBuilder page, const QString& fullPath) {
    return [page = std::move(page), part = QStringLiteral("page ") + fullPath](const RouteState& state) {
        return buildGuarded(part, [&] { return page(state); });
    };
}

// Gives each placeholder its row's name and full path, known only here, and guards every page.
void finishRows(std::vector<Route>& routes, const QString& parentPath) {
    for (Route& route : routes) {
        QString fullPath = route.pattern;
        if (route.pattern.isEmpty())
            fullPath = parentPath;
        else if (!route.pattern.startsWith(QLatin1Char('/')))
            fullPath = parentPath + QLatin1Char('/') + route.pattern;
        if (auto* placeholder = route.page.target<RoutePlaceholder>()) {
            placeholder->routeName = route.name;
            placeholder->fullPath = fullPath;
        }
        if (route.page) route.page = guarded(std::move(route.page), fullPath);
        finishRows(route.children, fullPath);
    }
}

} // namespace

std::vector<Route> appRouteTable(ProviderContainer& container) {
    std::vector<Route> table = signInRows(container);
    table.push_back(dashboardFrame(container));
    finishRows(table, QString());
    return table;
}

} // namespace morvik
