#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route superAdminArea(ProviderContainer&) {
    return {.pattern = "/dashboard/super-admin",
            .name = "super-admin-dashboard",
            .page = placeholderScreen("SuperAdminDashboardScreen")};
}

} // namespace morvik
