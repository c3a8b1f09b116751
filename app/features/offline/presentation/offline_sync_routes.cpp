#include "app/features/offline/presentation/offline_sync_routes.h"

#include "app/features/offline/presentation/offline_sync_dashboard_screen.h"

namespace morvik {

Route offlineSyncRoute(ProviderContainer& container) {
    return {.pattern = "/dashboard/offline", .name = "offline", .page = [&container](const RouteState&) -> QWidget* {
                return new OfflineSyncDashboardScreen(container);
            }};
}

} // namespace morvik
