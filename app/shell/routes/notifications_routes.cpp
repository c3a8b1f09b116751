#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route notificationsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/notifications",
            .name = "notifications-center",
            .page = placeholderScreen("NotificationsScreen")};
}

} // namespace morvik
