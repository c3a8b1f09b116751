/*
 * Builds the helpdesk branch: a dashboard with the complaint, suggestion, service request and
 * report pages as direct children. The child patterns have no leading slash, since they extend the
 * parent's path: "/dashboard/helpdesk/complaints".
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/helpdesk/presentation/helpdesk_routes.h"

namespace morvik {

Route helpdeskArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/helpdesk",
            .name = "helpdesk-dashboard",
            .page = helpdeskDashboardPage(container),
            .children = {
                {.pattern = "complaints", .page = complaintRegisterPage(container)},
                {.pattern = "suggestions", .page = suggestionBoxPage(container)},
                {.pattern = "service-requests", .page = serviceRequestsPage(container)},
                {.pattern = "reports", .page = helpdeskReportsPage(container)},
            }};
}

} // namespace morvik
