/*
 * Builds the single route of the school administrator's dashboard, a page without children whose
 * builder comes from the dashboard feature.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/dashboard/presentation/dashboard_routes.h"

namespace morvik {

Route schoolAdminArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/school-admin",
            .name = "school-admin-dashboard",
            .page = schoolAdminDashboardPage(container)};
}

} // namespace morvik
