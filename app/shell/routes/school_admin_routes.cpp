#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route schoolAdminArea(ProviderContainer&) {
    return {.pattern = "/dashboard/school-admin",
            .name = "school-admin-dashboard",
            .page = placeholderScreen("SchoolAdminDashboardScreen")};
}

} // namespace morvik
