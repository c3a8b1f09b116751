/*
 * Ties the events area's three screens to the router: each function returns the page builder for
 * one screen type, made with the container it is given. The screens take that container by
 * reference, so it has to outlive them.
 */
#include "app/features/events_calendar/presentation/events_calendar_routes.h"

#include "app/features/events_calendar/presentation/calendar_dashboard_screen.h"
#include "app/features/events_calendar/presentation/event_list_screen.h"
#include "app/features/events_calendar/presentation/notification_center_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

Route::PageBuilder calendarDashboardPage(ProviderContainer& container) {
    return screenPage<CalendarDashboardScreen>(container);
}

Route::PageBuilder eventListPage(ProviderContainer& container) {
    return screenPage<EventListScreen>(container);
}

Route::PageBuilder notificationCenterPage(ProviderContainer& container) {
    return screenPage<NotificationCenterScreen>(container);
}

} // namespace morvik
