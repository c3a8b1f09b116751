/*
 * Builds the whole route table: the sign-in rows first, then one frame row that holds the
 * dashboard areas. Each area function only describes its own tree; finishRows then walks the
 * table, works out the full paths, completes the placeholders and wraps the pages in a guard. It
 * has to run once the rows are in place, since a row doesn't know its parent's path.
 */
#include "app/shell/routes/app_route_table.h"

#include "app/shell/dashboard/dashboard_frame_builder.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/shell/routes/route_placeholder.h"
#include "app/core/presentation/fallback_error_view.h"

#include <array>

namespace morvik {
namespace {

using AreaRoute = Route (*)(ProviderContainer&);

// The frame's areas in the order the router tries them. Only transport and visitors share a beginning
// with another area, the facilities hub, and they come first.
constexpr std::array<AreaRoute, 41> dashboardAreas{
    teacherPortalArea,  studentPortalArea, parentPortalArea, staffPortalArea,
    superAdminArea,     paymentsArea,      hrArea,           saasArea,
    reportsArea,        analyticsArea,     settingsArea,     aiArea,
    eventsArea,         documentsArea,     supportArea,      offlineArea,
    schoolsArea,        calendarArea,      admissionsArea,   idCardsArea,
    certificatesArea,   libraryArea,       inventoryArea,    transportArea,
    visitorsArea,       helpdeskArea,      searchArea,       notificationsArea,
    schoolAdminArea,    studentsArea,      teachersArea,     parentsArea,
    staffsArea,         attendanceArea,    academicsArea,    financialsArea,
    communicationsArea, facilitiesArea,    chatArea,         usersArea,
    structureArea,
};

Route dashboardFrame(ProviderContainer& container) {
    // The empty pattern adds nothing to the path, so the areas below the frame give their paths in
    // full.
    Route frame{.pattern = QString(), .frame = dashboardFrameBuilder(container)};
    // Each entry is called without a null check, so the array's stated size must equal the number
    // of areas listed; a larger one would leave null pointers at the end.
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
        // Below "/dashboard/academics/terms", "new" becomes "/dashboard/academics/terms/new". An
        // empty pattern keeps the parent's path, and one with a leading slash stands as it is.
        if (route.pattern.isEmpty())
            fullPath = parentPath;
        else if (!route.pattern.startsWith(QLatin1Char('/')))
            fullPath = parentPath + QLatin1Char('/') + route.pattern;
        // This must come before the guard: target finds the placeholder only while the function
        // holds it directly, not once it is inside the guard's lambda.
        if (auto* placeholder = route.page.target<RoutePlaceholder>()) {
            placeholder->routeName = route.name;
            placeholder->fullPath = fullPath;
        }
        // A row without a page, such as the frame, must stay without one; a guard around an empty
        // function would look like a page and fail when called.
        if (route.page) route.page = guarded(std::move(route.page), fullPath);
        finishRows(route.children, fullPath);
    }
}

} // namespace

std::vector<Route> appRouteTable(ProviderContainer& container) {
    std::vector<Route> table = signInRoutes(container);
    table.push_back(dashboardFrame(container));
    finishRows(table, QString());
    return table;
}

} // namespace morvik
