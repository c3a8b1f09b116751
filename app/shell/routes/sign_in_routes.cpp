/*
 * Builds the routes that surround signing in, as a flat list of siblings and not as one area with
 * children.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/core/router/app_routes.h"
#include "app/features/auth/presentation/sign_in_routes.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"

namespace morvik {

// Each pattern is taken whole from AppRoutes, so code that navigates by those constants stays in
// step with the routes. The splash page is the one built without the container.
std::vector<Route> signInRoutes(ProviderContainer& container) {
    return {
        Route{.pattern = AppRoutes::splash, .name = QStringLiteral("splash"), .page = splashPage()},
        Route{.pattern = AppRoutes::login, .name = QStringLiteral("login"), .page = loginPage(container)},
        Route{.pattern = AppRoutes::forcePasswordChange,
              .name = QStringLiteral("force-password-change"),
              .page = forcePasswordChangePage(container)},
        Route{.pattern = AppRoutes::unauthorized,
              .name = QStringLiteral("unauthorized"),
              .page = unauthorizedPage(container)},
    };
}

} // namespace morvik
