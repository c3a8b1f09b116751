/*
 * Gives the router one page builder per visitor desk screen, each made by screenPage from the
 * screen's type and the shared container.
 */
#include "app/features/visitors/presentation/visitors_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/visitors/presentation/visitor_register_screens.h"
#include "app/features/visitors/presentation/visitors_dashboard_screen.h"

namespace morvik {

Route::PageBuilder visitorsDashboardPage(ProviderContainer& container) {
    return screenPage<VisitorsDashboardScreen>(container);
}

Route::PageBuilder visitorRegisterPage(ProviderContainer& container) {
    return screenPage<VisitorRegisterScreen>(container);
}

Route::PageBuilder gatePassPage(ProviderContainer& container) {
    return screenPage<GatePassScreen>(container);
}

Route::PageBuilder staffExitPage(ProviderContainer& container) {
    return screenPage<StaffExitScreen>(container);
}

// The reports screen ignores the container, but takes it in its constructor like the other four,
// so the same template can build it.
Route::PageBuilder visitorReportsPage(ProviderContainer& container) {
    return screenPage<VisitorReportsScreen>(container);
}

} // namespace morvik
