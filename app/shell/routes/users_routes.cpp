/*
 * Builds the user management route tree, where creating and editing a user open the same form
 * page.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/users/presentation/user_routes.h"

namespace morvik {

// "new" stands before ":id", so that it is not taken for a user's id. There is no separate details
// page.
Route usersArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/users",
            .name = "users",
            .page = userManagementPage(container),
            .children = {
                {.pattern = "new", .name = "user-create", .page = userFormPage(container)},
                {.pattern = ":id", .name = "user-edit", .page = userFormPage(container)},
            }};
}

} // namespace morvik
