#include "app/features/users/presentation/user_routes.h"

#include "app/features/users/presentation/user_form_screen.h"
#include "app/features/users/presentation/user_management_screen.h"

namespace morvik {

Route userManagementRoute(ProviderContainer& container) {
    return {.pattern = "/dashboard/users",
            .name = "users",
            .page = [&container](const RouteState&) -> QWidget* { return new UserManagementScreen(container); },
            .children = {
                {.pattern = "new",
                 .name = "user-create",
                 .page = [&container](const RouteState&) -> QWidget* {
                     return new UserFormScreen(container, std::nullopt);
                 }},
                {.pattern = ":id",
                 .name = "user-edit",
                 .page = [&container](const RouteState& state) -> QWidget* {
                     return new UserFormScreen(container, state.pathParameters.value(QStringLiteral("id")));
                 }},
            }};
}

} // namespace morvik
