/*
 * Builds the support route tree: a dashboard with the ticket list and the FAQ list as unnamed
 * children below it.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/support/presentation/support_routes.h"

namespace morvik {

Route supportArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/support",
            .name = "support",
            .page = supportDashboardPage(container),
            .children = {
                {.pattern = "tickets", .page = ticketListPage(container)},
                {.pattern = "faqs", .page = faqListPage(container)},
            }};
}

} // namespace morvik
