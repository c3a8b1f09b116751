#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"

#include "app/features/timetable_calendar/presentation/timetable_calendar_dashboard_screen.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_screens.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder calendarPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

template <class Screen> Route::PageBuilder fixedPage() {
    return [](const RouteState&) -> QWidget* { return new Screen(); };
}

} // namespace

Route::PageBuilder timetableCalendarDashboardPage(ProviderContainer& container) {
    return calendarPage<TimetableCalendarDashboardScreen>(container);
}

Route::PageBuilder academicCalendarPage(ProviderContainer& container) {
    return calendarPage<AcademicCalendarScreen>(container);
}

Route::PageBuilder classTimetablePage(ProviderContainer& container) {
    return calendarPage<ClassTimetableScreen>(container);
}

Route::PageBuilder teacherTimetablePage(ProviderContainer& container) {
    return calendarPage<TeacherTimetableScreen>(container);
}

Route::PageBuilder timetableBuilderPage() {
    return fixedPage<TimetableBuilderScreen>();
}

Route::PageBuilder timetableReportsPage(ProviderContainer& container) {
    return calendarPage<TimetableReportsScreen>(container);
}

Route::PageBuilder studentTimetablePage() {
    return fixedPage<StudentTimetableScreen>();
}

} // namespace morvik
