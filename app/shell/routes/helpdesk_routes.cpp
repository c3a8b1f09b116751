#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route helpdeskArea(ProviderContainer&) {
    return {.pattern = "/dashboard/helpdesk",
            .name = "helpdesk-dashboard",
            .page = placeholderScreen("HelpdeskDashboardScreen"),
            .children = {
                {.pattern = "complaints", .page = placeholderScreen("ComplaintRegisterScreen")},
                {.pattern = "suggestions", .page = placeholderScreen("SuggestionBoxScreen")},
                {.pattern = "service-requests", .page = placeholderScreen("ServiceRequestsScreen")},
                {.pattern = "reports", .page = placeholderScreen("HelpdeskReportsScreen")},
            }};
}

} // namespace morvik
