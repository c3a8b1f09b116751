#include "app/shell/routes/dashboard_areas.h"

#include "app/features/id_cards/presentation/id_card_routes.h"

namespace morvik {

Route idCardsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/id-cards",
            .name = "id-cards-dashboard",
            .page = idCardDashboardPage(container),
            .children = {
                {.pattern = "generate", .page = idCardGeneratorPage(container)},
                {.pattern = "preview", .page = idCardPreviewPage(container)},
                {.pattern = "verify", .page = qrVerificationPage(container)},
            }};
}

} // namespace morvik
