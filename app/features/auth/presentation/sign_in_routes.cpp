#include "app/features/auth/presentation/sign_in_routes.h"

#include "app/core/router/app_routes.h"
#include "app/core/utils/boot_line.h"
#include "app/features/auth/presentation/login_screen.h"
#include "app/features/auth/presentation/splash_screen.h"
#include "app/features/auth/presentation/unauthorized_screen.h"

namespace morvik {

std::vector<Route> signInRoutes(ProviderContainer& container) {
    return {
        Route{.pattern = AppRoutes::splash,
              .name = QStringLiteral("splash"),
              .page = [](const RouteState&) -> QWidget* {
                  writeBootLine(QStringLiteral("route /splash: building SplashScreen"));
                  return new SplashScreen;
              }},
        Route{.pattern = AppRoutes::login,
              .name = QStringLiteral("login"),
              .page = [&container](const RouteState&) -> QWidget* {
                  writeBootLine(QStringLiteral("route /login: building LoginScreen"));
                  return new LoginScreen(container);
              }},
        Route{.pattern = AppRoutes::unauthorized,
              .name = QStringLiteral("unauthorized"),
              .page = [&container](const RouteState&) -> QWidget* { return new UnauthorizedScreen(container); }},
    };
}

} // namespace morvik
