/*
 * Builds the single route of the super administrator's dashboard, a childless page supplied by the
 * dashboard feature.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/dashboard/presentation/dashboard_routes.h"

namespace morvik {

Route superAdminArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/super-admin",
            .name = "super-admin-dashboard",
            .page = superAdminDashboardPage(container)};
}

} // namespace morvik
