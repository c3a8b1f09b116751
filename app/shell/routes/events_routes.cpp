/*
 * Builds the events branch. Its dashboard comes from calendarDashboardPage, although
 * "/dashboard/calendar" belongs to a different area, and its notification center is separate from
 * the "/dashboard/notifications" area.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/events_calendar/presentation/events_calendar_routes.h"

namespace morvik {

Route eventsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/events",
            .name = "events",
            .page = calendarDashboardPage(container),
            .children = {
                {.pattern = "list", .page = eventListPage(container)},
                {.pattern = "notifications", .page = notificationCenterPage(container)},
            }};
}

} // namespace morvik
