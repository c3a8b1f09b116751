#include "app/shell/routes/dashboard_areas.h"

#include "app/features/id_cards/presentation/id_card_routes.h"

namespace morvik {

Route idCardsArea(ProviderContainer& container) {
    // The generator hands the chosen people along; opened any other way the preview has nobody.
    const auto peopleOf = [](const RouteState& state) {
        const auto* people = std::any_cast<std::vector<IdCardPerson>>(&state.extra);
        return people ? *people : std::vector<IdCardPerson>{};
    };
    return {.pattern = "/dashboard/id-cards",
            .name = "id-cards-dashboard",
            .page = idCardDashboardPage(container),
            .children = {
                {.pattern = "generate", .page = idCardGeneratorPage(container)},
                {.pattern = "preview", .page = idCardPreviewPage(container, peopleOf)},
                {.pattern = "verify", .page = qrVerificationPage(container)},
            }};
}

} // namespace morvik
