/*
 * Builds the staff portal's route tree, a dashboard with one page for each section, all supplied
 * by the portals feature.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"

namespace morvik {

// This is /dashboard/staff, one letter away from the /dashboard/staffs of staffsArea, which
// manages staff records. The sections have no route names and take no id in their paths.
Route staffPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/staff",
            .name = "staff-portal",
            .page = staffPortalDashboardPage(container),
            .children = {
                {.pattern = "admissions", .page = staffPortalAdmissionsPage(container)},
                {.pattern = "finance", .page = staffPortalFinancePage(container)},
                {.pattern = "library", .page = staffPortalLibraryPage(container)},
                {.pattern = "attendance", .page = staffPortalAttendancePage(container)},
                {.pattern = "salary", .page = staffPortalSalaryPage(container)},
                {.pattern = "notifications", .page = staffPortalNotificationsPage(container)},
                {.pattern = "messages", .page = staffPortalMessagesPage(container)},
            }};
}

} // namespace morvik
