/*
 * Builds the /dashboard/reports branch: a named dashboard over a list, the audit log and a single
 * report.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/reports/presentation/reports_routes.h"

namespace morvik {

// "audit" comes before ":id", so /dashboard/reports/audit opens the log, not a report with that
// id.
Route reportsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/reports",
            .name = "reports",
            .page = reportsDashboardPage(container),
            .children = {
                {.pattern = "list", .page = reportListPage(container)},
                {.pattern = "audit", .page = auditLogsPage(container)},
                {.pattern = ":id", .page = reportDetailsPage(container)},
            }};
}

} // namespace morvik
