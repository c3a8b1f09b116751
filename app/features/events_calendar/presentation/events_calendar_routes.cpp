#include "app/features/events_calendar/presentation/events_calendar_routes.h"

#include "app/features/events_calendar/presentation/events_calendar_screens.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder eventsPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

} // namespace

Route::PageBuilder calendarDashboardPage(ProviderContainer& container) {
    return eventsPage<CalendarDashboardScreen>(container);
}

Route::PageBuilder eventListPage(ProviderContainer& container) {
    return eventsPage<EventListScreen>(container);
}

Route::PageBuilder notificationCenterPage(ProviderContainer& container) {
    return eventsPage<NotificationCenterScreen>(container);
}

} // namespace morvik
