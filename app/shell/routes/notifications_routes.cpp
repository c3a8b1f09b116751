/*
 * Builds the notifications area, a single page without children, taken from the communication
 * feature's page builders.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/communication/presentation/communication_routes.h"

namespace morvik {

Route notificationsArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/notifications", .name = "notifications-center", .page = notificationsPage(container)};
}

} // namespace morvik
