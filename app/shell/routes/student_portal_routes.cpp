#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route studentPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/student",
            .name = "student-portal",
            .page = studentPortalDashboardPage(container),
            .children = {
                {.pattern = "profile", .page = placeholderScreen("StudentPortalProfileScreen")},
                {.pattern = "attendance", .page = placeholderScreen("StudentPortalAttendanceScreen")},
                {.pattern = "homework", .page = placeholderScreen("StudentPortalHomeworkScreen")},
                {.pattern = "timetable", .page = placeholderScreen("StudentPortalTimetableScreen")},
                {.pattern = "library", .page = placeholderScreen("StudentPortalLibraryScreen")},
                {.pattern = "results", .page = placeholderScreen("StudentPortalResultsScreen")},
                {.pattern = "fees", .page = placeholderScreen("StudentPortalFeesScreen")},
                {.pattern = "notifications", .page = placeholderScreen("StudentPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("StudentPortalMessagesScreen")},
            }};
}

} // namespace morvik
