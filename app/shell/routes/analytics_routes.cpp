/*
 * Describes the analytics area as a single row without children, its page built by the dashboard
 * feature.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/dashboard/presentation/dashboard_routes.h"

namespace morvik {

Route analyticsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/analytics", .name = "analytics", .page = executiveDashboardHubPage(container)};
}

} // namespace morvik
