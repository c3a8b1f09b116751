/*
 * Builds the communications branch: a dashboard with its message, notice, log, settings and
 * analytics pages as direct children. Each child's name is "communications-" followed by its
 * pattern, while the area itself is plain "communications".
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/communication/presentation/communication_routes.h"

namespace morvik {

// The communication logs and delivery logs are one page builder used twice: the title and the last
// argument tell them apart, false for "logs" and true for "delivery". A change to that builder
// therefore affects both pages.
Route communicationsArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/communications",
        .name = "communications",
        .page = communicationDashboardPage(container),
        .children = {
            {.pattern = "notices", .name = "communications-notices", .page = noticeBoardPage(container)},
            {.pattern = "inbox", .name = "communications-inbox", .page = unifiedInboxPage(container)},
            {.pattern = "circulars", .name = "communications-circulars", .page = circularWorkflowPage(container)},
            {.pattern = "compose", .name = "communications-compose", .page = composeMessagePage(container)},
            {.pattern = "gateway",
             .name = "communications-gateway",
             .page = communicationGatewaySettingsPage(container)},
            {.pattern = "logs",
             .name = "communications-logs",
             .page = communicationLogsPage(container, QStringLiteral("Communication Logs"), false)},
            {.pattern = "delivery",
             .name = "communications-delivery",
             .page = communicationLogsPage(container, QStringLiteral("Delivery Logs"), true)},
            {.pattern = "search", .name = "communications-search", .page = communicationSearchPage(container)},
            {.pattern = "analytics", .name = "communications-analytics", .page = communicationAnalyticsPage(container)},
            {.pattern = "campaigns", .name = "communications-campaigns", .page = communicationCampaignsPage(container)},
        }};
}

} // namespace morvik
