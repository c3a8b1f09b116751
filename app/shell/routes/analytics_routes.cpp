#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route analyticsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/analytics",
            .name = "analytics",
            .page = placeholderScreen("ExecutiveDashboardHubScreen")};
}

} // namespace morvik
