#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route parentPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/parent",
            .name = "parent-portal",
            .page = parentPortalDashboardPage(container),
            .children = {
                {.pattern = "child", .page = placeholderScreen("ParentPortalChildScreen")},
                {.pattern = "attendance", .page = placeholderScreen("ParentPortalAttendanceScreen")},
                {.pattern = "results", .page = placeholderScreen("ParentPortalResultsScreen")},
                {.pattern = "homework", .page = placeholderScreen("ParentPortalHomeworkScreen")},
                {.pattern = "timetable", .page = placeholderScreen("ParentPortalTimetableScreen")},
                {.pattern = "library", .page = placeholderScreen("ParentPortalLibraryScreen")},
                {.pattern = "fees", .page = placeholderScreen("ParentPortalFeesScreen")},
                {.pattern = "notifications", .page = placeholderScreen("ParentPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("ParentPortalMessagesScreen")},
            }};
}

} // namespace morvik
