/*
 * Builds the calendar branch: the timetable dashboard with the calendar, timetable, builder and
 * report pages as its children.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"

namespace morvik {

// The builder and student pages take no container, unlike the rest, so nothing from the providers
// reaches them through this function.
Route calendarArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/calendar",
            .name = "calendar-dashboard",
            .page = timetableCalendarDashboardPage(container),
            .children = {
                {.pattern = "view", .page = academicCalendarPage(container)},
                {.pattern = "class", .page = classTimetablePage(container)},
                {.pattern = "teacher", .page = teacherTimetablePage(container)},
                {.pattern = "builder", .page = timetableBuilderPage()},
                {.pattern = "reports", .page = timetableReportsPage(container)},
                {.pattern = "student", .page = studentTimetablePage()},
            }};
}

} // namespace morvik
