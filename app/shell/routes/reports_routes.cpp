#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route reportsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/reports",
            .name = "reports",
            .page = placeholderScreen("ReportsDashboardScreen"),
            .children = {
                {.pattern = "list", .page = placeholderScreen("ReportListScreen", {queryArgument("category")})},
                {.pattern = "audit", .page = placeholderScreen("AuditLogsScreen")},
                {.pattern = ":id", .page = placeholderScreen("ReportDetailsScreen", {pathArgument("id")})},
            }};
}

} // namespace morvik
