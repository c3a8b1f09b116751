/*
 * Builds the pages of the identity cards area for the route table. Three pages need only the
 * provider container; the preview also needs people, which it takes from the navigation state.
 */
#include "app/features/id_cards/presentation/id_card_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/id_cards/presentation/screens/id_card_dashboard_screen.h"
#include "app/features/id_cards/presentation/screens/id_card_generator_screen.h"
#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"
#include "app/features/id_cards/presentation/screens/qr_verification_screen.h"

namespace morvik {

Route::PageBuilder idCardDashboardPage(ProviderContainer& container) {
    return screenPage<IdCardDashboardScreen>(container);
}

Route::PageBuilder idCardGeneratorPage(ProviderContainer& container) {
    return screenPage<IdCardGeneratorScreen>(container);
}

Route::PageBuilder idCardPreviewPage(ProviderContainer& container, IdCardPeopleOf peopleOf) {
    // The people are looked up each time the page is built, from that navigation's state. The
    // container is held by reference and has to outlive the builder.
    return [&container, peopleOf = std::move(peopleOf)](const RouteState& state) -> QWidget* {
        return new IdCardPreviewScreen(container, peopleOf(state));
    };
}

Route::PageBuilder qrVerificationPage(ProviderContainer& container) {
    return screenPage<QrVerificationScreen>(container);
}

} // namespace morvik
