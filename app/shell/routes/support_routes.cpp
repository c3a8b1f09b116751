#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route supportArea(ProviderContainer&) {
    return {.pattern = "/dashboard/support",
            .name = "support",
            .page = placeholderScreen("SupportDashboardScreen"),
            .children = {
                {.pattern = "tickets", .page = placeholderScreen("TicketListScreen")},
                {.pattern = "faqs", .page = placeholderScreen("FaqListScreen")},
            }};
}

} // namespace morvik
