/*
 * Builds the route page that shows the offline sync dashboard, passing the screen the container it
 * reads from.
 */
#include "app/features/offline/presentation/offline_sync_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/offline/presentation/offline_sync_dashboard_screen.h"

namespace morvik {

Route::PageBuilder offlineSyncDashboardPage(ProviderContainer& container) {
    return screenPage<OfflineSyncDashboardScreen>(container);
}

} // namespace morvik
