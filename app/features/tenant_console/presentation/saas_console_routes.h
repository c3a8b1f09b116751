#pragma once

#include "app/core/router/route_tree.h"

#include <QtCore/QString>

namespace morvik {

class ProviderContainer;

// The locations of the tenant console.
struct SaasConsolePaths {
    static inline const QString dashboard = QStringLiteral("/dashboard/saas");
    static inline const QString tenants = QStringLiteral("/dashboard/saas/tenants");
    static inline const QString branches = QStringLiteral("/dashboard/saas/branches");
    static inline const QString branding = QStringLiteral("/dashboard/saas/branding");
    static inline const QString domains = QStringLiteral("/dashboard/saas/domains");
    static inline const QString usage = QStringLiteral("/dashboard/saas/usage");
    // Where a previewed school opens.
    static inline const QString schoolAdminDashboard = QStringLiteral("/dashboard/school-admin");

    static QString tenantDetail(const QString& tenantId) { return tenants + QLatin1Char('/') + tenantId; }
};

// Replaces the current location (the router's go).
void goToLocation(ProviderContainer& container, const QString& location);

// The pages of the tenant console, for the rows of the saas area; the tenant detail is the one of the path's
// ":tenantId".
Route::PageBuilder saasDashboardPage(ProviderContainer& container);
Route::PageBuilder saasTenantsPage(ProviderContainer& container);
Route::PageBuilder saasTenantDetailPage(ProviderContainer& container);
Route::PageBuilder saasBranchesPage(ProviderContainer& container);
Route::PageBuilder saasBrandingPage(ProviderContainer& container);
Route::PageBuilder saasDomainsPage(ProviderContainer& container);
Route::PageBuilder saasUsagePage(ProviderContainer& container);

// "/force-password-change", outside the frame: the page a user with a temporary password sees first.
Route::PageBuilder forcePasswordChangePage(ProviderContainer& container);

} // namespace morvik
