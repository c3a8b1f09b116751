/*
 * Builds the /dashboard/payments branch: a named dashboard over three unnamed child pages.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/payments/presentation/payment_routes.h"

namespace morvik {

// The children are fixed words with no parameter among them, so their order does not decide which
// one matches.
Route paymentsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/payments",
            .name = "payments",
            .page = paymentDashboardPage(container),
            .children = {
                {.pattern = "collect", .page = paymentCollectPage(container)},
                {.pattern = "settings", .page = paymentGatewaySettingsPage(container)},
                {.pattern = "history", .page = paymentHistoryPage(container)},
            }};
}

} // namespace morvik
