/*
 * Wraps each screen of the calendar and timetable area in a page builder for the route tree.
 * Screens that need providers get the container through screenPage, while the two that show fixed
 * text go through fixedPage. Calling one of these functions returns a builder, not a widget.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"

#include "app/features/timetable_calendar/presentation/timetable_calendar_dashboard_screen.h"
#include "app/features/timetable_calendar/presentation/academic_calendar_screen.h"
#include "app/features/timetable_calendar/presentation/class_timetable_screen.h"
#include "app/features/timetable_calendar/presentation/teacher_timetable_screen.h"
#include "app/features/timetable_calendar/presentation/timetable_placeholder_screens.h"
#include "app/features/timetable_calendar/presentation/timetable_reports_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

namespace {

// Suits screens that need neither the container nor the route state; Screen must be constructible
// without arguments. Each call of the builder allocates a new widget without a parent, so its
// caller has to take ownership.
template <class Screen> Route::PageBuilder fixedPage() {
    return [](const RouteState&) -> QWidget* { return new Screen(); };
}

} // namespace

Route::PageBuilder timetableCalendarDashboardPage(ProviderContainer& container) {
    return screenPage<TimetableCalendarDashboardScreen>(container);
}

Route::PageBuilder academicCalendarPage(ProviderContainer& container) {
    return screenPage<AcademicCalendarScreen>(container);
}

Route::PageBuilder classTimetablePage(ProviderContainer& container) {
    return screenPage<ClassTimetableScreen>(container);
}

Route::PageBuilder teacherTimetablePage(ProviderContainer& container) {
    return screenPage<TeacherTimetableScreen>(container);
}

Route::PageBuilder timetableBuilderPage() {
    return fixedPage<TimetableBuilderScreen>();
}

Route::PageBuilder timetableReportsPage(ProviderContainer& container) {
    return screenPage<TimetableReportsScreen>(container);
}

Route::PageBuilder studentTimetablePage() {
    return fixedPage<StudentTimetableScreen>();
}

} // namespace morvik
