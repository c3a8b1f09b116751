/*
 * Builds the teacher portal's route tree, a dashboard with one page for each section, all supplied
 * by the portals feature.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"

namespace morvik {

// The path is the singular /dashboard/teacher; the plural belongs to teachersArea, which manages
// teacher records. Sections that share a word with another portal, such as "library" or
// "messages", still have a page function of their own, so a change to one portal's entry leaves
// the others' routes alone.
Route teacherPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/teacher",
            .name = "teacher-portal",
            .page = teacherPortalDashboardPage(container),
            .children = {
                {.pattern = "profile", .page = teacherPortalProfilePage(container)},
                {.pattern = "attendance", .page = teacherPortalAttendancePage(container)},
                {.pattern = "leave", .page = teacherPortalLeavePage(container)},
                {.pattern = "homework", .page = teacherPortalHomeworkPage(container)},
                {.pattern = "assignments", .page = teacherPortalAssignmentsPage(container)},
                {.pattern = "results", .page = teacherPortalResultsPage(container)},
                {.pattern = "timetable", .page = teacherPortalTimetablePage(container)},
                {.pattern = "library", .page = teacherPortalLibraryPage(container)},
                {.pattern = "salary", .page = teacherPortalSalaryPage(container)},
                {.pattern = "notifications", .page = teacherPortalNotificationsPage(container)},
                {.pattern = "messages", .page = teacherPortalMessagesPage(container)},
            }};
}

} // namespace morvik
