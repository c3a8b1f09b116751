/*
 * Describes the console's pages as one route tree, with the dashboard at its root and the other
 * screens as children, and offers a helper for moving to a location. The pages are given as
 * functions that build a screen from the provider container.
 */
#include "app/features/saas/presentation/saas_console_routes.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/saas/presentation/saas_branches_screen.h"
#include "app/features/saas/presentation/saas_branding_screen.h"
#include "app/features/saas/presentation/saas_dashboard_screen.h"
#include "app/features/saas/presentation/saas_domains_screen.h"
#include "app/features/saas/presentation/saas_tenant_detail_screen.h"
#include "app/features/saas/presentation/saas_tenants_screen.h"
#include "app/features/saas/presentation/saas_usage_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

namespace {

// The lambda keeps a reference to the container, so the container must outlive the route. The name
// after the colon in the pattern must equal the key looked up in pathParameters, or the screen
// would not get the tenant's id.
Route tenantDetailRoute(ProviderContainer& container) {
    return {.pattern = QStringLiteral(":tenantId"), .page = [&container](const RouteState& state) -> QWidget* {
                return new SaasTenantDetailScreen(container, state.pathParameters.value(QStringLiteral("tenantId")));
            }};
}

} // namespace

void goToLocation(ProviderContainer& container, const QString& location) {
    // The router is looked up at each call, not held here.
    container.read(appRouterProvider)->go(location);
}

// Child patterns carry no leading slash because they continue the parent's path: tenant "t1" is
// found under the dashboard path at "tenants/t1". The designated initialisers must stay in the
// order in which Route declares its members.
Route saasConsoleRoute(ProviderContainer& container) {
    return {.pattern = SaasConsolePaths::dashboard,
            .name = QStringLiteral("saas"),
            .page = screenPage<SaasDashboardScreen>(container),
            .children = {{.pattern = QStringLiteral("tenants"),
                          .page = screenPage<SaasTenantsScreen>(container),
                          .children = {tenantDetailRoute(container)}},
                         {.pattern = QStringLiteral("branches"), .page = screenPage<SaasBranchesScreen>(container)},
                         {.pattern = QStringLiteral("branding"), .page = screenPage<SaasBrandingScreen>(container)},
                         {.pattern = QStringLiteral("domains"), .page = screenPage<SaasDomainsScreen>(container)},
                         {.pattern = QStringLiteral("usage"), .page = screenPage<SaasUsageScreen>(container)}}};
}

} // namespace morvik
