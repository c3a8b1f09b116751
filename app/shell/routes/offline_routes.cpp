/*
 * Builds the offline area: one synchronisation dashboard, with no child routes.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/offline/presentation/offline_sync_routes.h"

namespace morvik {

Route offlineArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/offline", .name = "offline", .page = offlineSyncDashboardPage(container)};
}

} // namespace morvik
