/*
 * Builds the route tree of the SaaS console: the dashboard at the root, its sections as children,
 * and a tenant's detail page one level below the tenant list.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/tenant_console/presentation/saas_console_routes.h"

namespace morvik {

// The root path comes from SaasConsolePaths and the child patterns are relative to it, so moving
// the constant moves the whole tree. Only the root is given a name.
Route saasArea(ProviderContainer& container) {
    return {
        .pattern = SaasConsolePaths::dashboard,
        .name = QStringLiteral("saas"),
        .page = saasDashboardPage(container),
        .children = {{.pattern = QStringLiteral("tenants"),
                      .page = saasTenantsPage(container),
                      .children = {{.pattern = QStringLiteral(":tenantId"), .page = saasTenantDetailPage(container)}}},
                     {.pattern = QStringLiteral("branches"), .page = saasBranchesPage(container)},
                     {.pattern = QStringLiteral("branding"), .page = saasBrandingPage(container)},
                     {.pattern = QStringLiteral("domains"), .page = saasDomainsPage(container)},
                     {.pattern = QStringLiteral("usage"), .page = saasUsagePage(container)}}};
}

} // namespace morvik
