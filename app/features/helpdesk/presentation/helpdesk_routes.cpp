/*
 * Ties the helpdesk pages to their screen classes: a function passes the provider container to the
 * screenPage template, which gives back the builder for that one screen type. A new page needs a
 * function here, its declaration in the header and the screen's own header.
 */
#include "app/features/helpdesk/presentation/helpdesk_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/helpdesk/presentation/helpdesk_dashboard_screen.h"
#include "app/features/helpdesk/presentation/helpdesk_register_screens.h"

namespace morvik {

Route::PageBuilder helpdeskDashboardPage(ProviderContainer& container) {
    return screenPage<HelpdeskDashboardScreen>(container);
}

Route::PageBuilder complaintRegisterPage(ProviderContainer& container) {
    return screenPage<ComplaintRegisterScreen>(container);
}

Route::PageBuilder suggestionBoxPage(ProviderContainer& container) {
    return screenPage<SuggestionBoxScreen>(container);
}

Route::PageBuilder serviceRequestsPage(ProviderContainer& container) {
    return screenPage<ServiceRequestsScreen>(container);
}

Route::PageBuilder helpdeskReportsPage(ProviderContainer& container) {
    return screenPage<HelpdeskReportsScreen>(container);
}

} // namespace morvik
