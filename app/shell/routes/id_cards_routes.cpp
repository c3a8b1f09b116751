#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route idCardsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/id-cards",
            .name = "id-cards-dashboard",
            .page = placeholderScreen("IdCardDashboardScreen"),
            .children = {
                {.pattern = "generate", .page = placeholderScreen("IdCardGeneratorScreen")},
                {.pattern = "preview", .page = placeholderScreen("IdCardPreviewScreen")},
                {.pattern = "verify", .page = placeholderScreen("QrVerificationScreen")},
            }};
}

} // namespace morvik
