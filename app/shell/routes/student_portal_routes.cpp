/*
 * Builds the student portal's route tree, a dashboard with one page for each section, all supplied
 * by the portals feature.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"

namespace morvik {

// The path is the singular /dashboard/student; the plural belongs to studentsArea, which manages
// student records. No section has an id in its path, so the path does not say whose results or
// fees are shown.
Route studentPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/student",
            .name = "student-portal",
            .page = studentPortalDashboardPage(container),
            .children = {
                {.pattern = "profile", .page = studentPortalProfilePage(container)},
                {.pattern = "attendance", .page = studentPortalAttendancePage(container)},
                {.pattern = "homework", .page = studentPortalHomeworkPage(container)},
                {.pattern = "timetable", .page = studentPortalTimetablePage(container)},
                {.pattern = "library", .page = studentPortalLibraryPage(container)},
                {.pattern = "results", .page = studentPortalResultsPage(container)},
                {.pattern = "fees", .page = studentPortalFeesPage(container)},
                {.pattern = "notifications", .page = studentPortalNotificationsPage(container)},
                {.pattern = "messages", .page = studentPortalMessagesPage(container)},
            }};
}

} // namespace morvik
