/*
 * Builds the route tree for managing staff records: the dashboard, the lists, the creation form,
 * and one member's details with the edit form below.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/staff/presentation/staff_routes.h"

namespace morvik {

// The fixed words stand before ":id", which would also fit them. The edit form sits inside the
// details route, as in /dashboard/staffs/7/edit.
Route staffsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/staffs",
            .name = "staffs",
            .page = staffDashboardPage(container),
            .children = {
                {.pattern = "list", .name = "staffs-list", .page = staffListPage(container)},
                {.pattern = "archived", .name = "staffs-archived", .page = archivedStaffsPage(container)},
                {.pattern = "new", .name = "staff-create", .page = staffCreatePage(container)},
                {.pattern = ":id",
                 .name = "staff-details",
                 .page = staffDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "staff-edit", .page = staffEditPage(container)}}},
            }};
}

} // namespace morvik
