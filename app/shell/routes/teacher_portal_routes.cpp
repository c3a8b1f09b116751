#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route teacherPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/teacher",
            .name = "teacher-portal",
            .page = teacherPortalDashboardPage(container),
            .children = {
                {.pattern = "profile", .page = placeholderScreen("TeacherPortalProfileScreen")},
                {.pattern = "attendance", .page = placeholderScreen("TeacherPortalAttendanceScreen")},
                {.pattern = "leave", .page = teacherPortalLeavePage(container)},
                {.pattern = "homework", .page = placeholderScreen("TeacherPortalHomeworkScreen")},
                {.pattern = "assignments", .page = placeholderScreen("TeacherPortalAssignmentsScreen")},
                {.pattern = "results", .page = placeholderScreen("TeacherPortalResultsScreen")},
                {.pattern = "timetable", .page = placeholderScreen("TeacherPortalTimetableScreen")},
                {.pattern = "library", .page = placeholderScreen("TeacherPortalLibraryScreen")},
                {.pattern = "salary", .page = placeholderScreen("TeacherPortalSalaryScreen")},
                {.pattern = "notifications", .page = placeholderScreen("TeacherPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("TeacherPortalMessagesScreen")},
            }};
}

} // namespace morvik
