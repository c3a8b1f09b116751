/*
 * Gives the route tree its builders for the facilities hub and the hostel rooms list; each pairs a
 * screen class with the container that the screen is built with.
 */
#include "app/features/facilities/presentation/facility_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/facilities/presentation/facilities_dashboard_screen.h"
#include "app/features/facilities/presentation/hostel_list_screen.h"

namespace morvik {

Route::PageBuilder facilitiesDashboardPage(ProviderContainer& container) {
    return screenPage<FacilitiesDashboardScreen>(container);
}

Route::PageBuilder hostelListPage(ProviderContainer& container) {
    return screenPage<HostelListScreen>(container);
}

} // namespace morvik
