/*
 * Gives the router one page builder for each support screen, with screenPage tying the screen type
 * to the container it is built with; a screen needs a constructor that takes the container to fit
 * in here.
 */
#include "app/features/support/presentation/support_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/support/presentation/support_dashboard_screen.h"
#include "app/features/support/presentation/support_list_screens.h"

namespace morvik {

Route::PageBuilder supportDashboardPage(ProviderContainer& container) {
    return screenPage<SupportDashboardScreen>(container);
}

Route::PageBuilder ticketListPage(ProviderContainer& container) {
    return screenPage<TicketListScreen>(container);
}

Route::PageBuilder faqListPage(ProviderContainer& container) {
    return screenPage<FaqListScreen>(container);
}

} // namespace morvik
