#include "app/shell/routes/dashboard_areas.h"

#include "app/features/portals/presentation/portals_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route staffPortalArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/staff",
            .name = "staff-portal",
            .page = staffPortalDashboardPage(container),
            .children = {
                {.pattern = "admissions", .page = placeholderScreen("StaffPortalAdmissionsScreen")},
                {.pattern = "finance", .page = placeholderScreen("StaffPortalFinanceScreen")},
                {.pattern = "library", .page = placeholderScreen("StaffPortalLibraryScreen")},
                {.pattern = "attendance", .page = placeholderScreen("StaffPortalAttendanceScreen")},
                {.pattern = "salary", .page = placeholderScreen("StaffPortalSalaryScreen")},
                {.pattern = "notifications", .page = placeholderScreen("StaffPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("StaffPortalMessagesScreen")},
            }};
}

} // namespace morvik
