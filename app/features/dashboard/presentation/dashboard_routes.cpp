/*
 * Binds the three dashboard screens to page builders for the route tree, passing the provider
 * container on to screenPage. The screen headers are included here and not in dashboard_routes.h,
 * so code that only registers the routes does not depend on the screens.
 */
#include "app/features/dashboard/presentation/dashboard_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/dashboard/presentation/screens/executive_dashboard_hub_screen.h"
#include "app/features/dashboard/presentation/screens/school_admin_dashboard_screen.h"
#include "app/features/dashboard/presentation/screens/super_admin_dashboard_screen.h"

namespace morvik {

Route::PageBuilder executiveDashboardHubPage(ProviderContainer& container) {
    return screenPage<ExecutiveDashboardHubScreen>(container);
}

Route::PageBuilder superAdminDashboardPage(ProviderContainer& container) {
    return screenPage<SuperAdminDashboardScreen>(container);
}

Route::PageBuilder schoolAdminDashboardPage(ProviderContainer& container) {
    return screenPage<SchoolAdminDashboardScreen>(container);
}

} // namespace morvik
