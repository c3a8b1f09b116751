/*
 * Supplies the page builders that the route tree calls for the tenant console, and the one helper
 * its screens use to change location. Most builders come from the screenPage template, which needs
 * just the container; the tenant detail is built by hand because it also takes a path parameter.
 */
#include "app/features/tenant_console/presentation/saas_console_routes.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/tenant_console/presentation/force_password_change_screen.h"
#include "app/features/tenant_console/presentation/saas_branches_screen.h"
#include "app/features/tenant_console/presentation/saas_branding_screen.h"
#include "app/features/tenant_console/presentation/saas_dashboard_screen.h"
#include "app/features/tenant_console/presentation/saas_domains_screen.h"
#include "app/features/tenant_console/presentation/saas_tenant_detail_screen.h"
#include "app/features/tenant_console/presentation/saas_tenants_screen.h"
#include "app/features/tenant_console/presentation/saas_usage_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

void goToLocation(ProviderContainer& container, const QString& location) {
    // The router is looked up through the container on each call, so callers need to hold no
    // router of their own.
    container.read(appRouterProvider)->go(location);
}

Route::PageBuilder saasDashboardPage(ProviderContainer& container) {
    return screenPage<SaasDashboardScreen>(container);
}

Route::PageBuilder saasTenantsPage(ProviderContainer& container) {
    return screenPage<SaasTenantsScreen>(container);
}

Route::PageBuilder saasTenantDetailPage(ProviderContainer& container) {
    // The container is captured by reference and must outlive the returned builder. The key
    // "tenantId" has to match the parameter name in the route's path, and the screen is created
    // without a parent, so the caller has to place it.
    return [&container](const RouteState& state) -> QWidget* {
        return new SaasTenantDetailScreen(container, state.pathParameters.value(QStringLiteral("tenantId")));
    };
}

Route::PageBuilder saasBranchesPage(ProviderContainer& container) {
    return screenPage<SaasBranchesScreen>(container);
}

Route::PageBuilder saasBrandingPage(ProviderContainer& container) {
    return screenPage<SaasBrandingScreen>(container);
}

Route::PageBuilder saasDomainsPage(ProviderContainer& container) {
    return screenPage<SaasDomainsScreen>(container);
}

Route::PageBuilder saasUsagePage(ProviderContainer& container) {
    return screenPage<SaasUsageScreen>(container);
}

Route::PageBuilder forcePasswordChangePage(ProviderContainer& container) {
    return screenPage<ForcePasswordChangeScreen>(container);
}

} // namespace morvik
