/*
 * Builds the /dashboard/parents branch, from the hub page down to the edit form of a single
 * record.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/parents/presentation/parent_routes.h"

namespace morvik {

// "list", "archived" and "new" stand before ":id" so that the parameter does not take those words
// as ids. "edit" nests under ":id", giving /dashboard/parents/7/edit.
Route parentsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/parents",
            .name = "parents",
            .page = parentHubPage(container),
            .children = {
                {.pattern = "list", .name = "parents-list", .page = parentListPage(container)},
                {.pattern = "archived", .name = "parents-archived", .page = archivedParentsPage(container)},
                {.pattern = "new", .name = "parent-create", .page = parentCreatePage(container)},
                {.pattern = ":id",
                 .name = "parent-details",
                 .page = parentDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "parent-edit", .page = parentEditPage(container)}}},
            }};
}

} // namespace morvik
