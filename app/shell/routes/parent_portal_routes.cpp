/*
 * Builds the /dashboard/parent branch of the route tree: a dashboard page with nine child pages,
 * whose builders come from the portals feature and are handed the shared container.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"

namespace morvik {

// Child patterns are relative to the parent's, so "fees" answers at /dashboard/parent/fees. Only
// the dashboard row carries a name; a child needs one added before it can be addressed that way.
Route parentPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/parent",
            .name = "parent-portal",
            .page = parentPortalDashboardPage(container),
            .children = {
                {.pattern = "child", .page = parentPortalChildPage(container)},
                {.pattern = "attendance", .page = parentPortalAttendancePage(container)},
                {.pattern = "results", .page = parentPortalResultsPage(container)},
                {.pattern = "homework", .page = parentPortalHomeworkPage(container)},
                {.pattern = "timetable", .page = parentPortalTimetablePage(container)},
                {.pattern = "library", .page = parentPortalLibraryPage(container)},
                {.pattern = "fees", .page = parentPortalFeesPage(container)},
                {.pattern = "notifications", .page = parentPortalNotificationsPage(container)},
                {.pattern = "messages", .page = parentPortalMessagesPage(container)},
            }};
}

} // namespace morvik
