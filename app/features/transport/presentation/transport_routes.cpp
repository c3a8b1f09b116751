/*
 * Supplies the page builders for the transport screens: each function ties one screen class to the
 * container through screenPage, which makes the builder. None of them names an address, checks
 * access or keeps state.
 */
#include "app/features/transport/presentation/transport_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/transport/presentation/transport_dashboard_screen.h"
#include "app/features/transport/presentation/transport_register_screens.h"
#include "app/features/transport/presentation/transport_reports_screen.h"
#include "app/features/transport/presentation/transport_workflow_screen.h"

namespace morvik {

Route::PageBuilder transportDashboardPage(ProviderContainer& container) {
    return screenPage<TransportDashboardScreen>(container);
}

Route::PageBuilder transportVehiclesPage(ProviderContainer& container) {
    return screenPage<TransportVehiclesScreen>(container);
}

Route::PageBuilder transportDriversPage(ProviderContainer& container) {
    return screenPage<TransportDriversScreen>(container);
}

// Two kinds of route meet here: the screen lists the school's TransportRoute records, while the
// Route in the return type belongs to the router.
Route::PageBuilder transportRoutesPage(ProviderContainer& container) {
    return screenPage<TransportRoutesScreen>(container);
}

Route::PageBuilder transportAssignmentsPage(ProviderContainer& container) {
    return screenPage<TransportAssignmentScreen>(container);
}

Route::PageBuilder transportWorkflowPage(ProviderContainer& container) {
    return screenPage<TransportWorkflowScreen>(container);
}

Route::PageBuilder transportReportsPage(ProviderContainer& container) {
    return screenPage<TransportReportsScreen>(container);
}

} // namespace morvik
