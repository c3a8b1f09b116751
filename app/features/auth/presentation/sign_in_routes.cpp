/*
 * Supplies the builders from which the router makes the sign-in pages. The splash and login
 * builders write a boot line and then create a new screen at every call.
 */
#include "app/features/auth/presentation/sign_in_routes.h"

#include "app/core/router/route_pages.h"
#include "app/core/utils/boot_line.h"
#include "app/features/auth/presentation/login_screen.h"
#include "app/features/auth/presentation/splash_screen.h"
#include "app/features/auth/presentation/unauthorized_screen.h"

namespace morvik {

Route::PageBuilder splashPage() {
    return [](const RouteState&) -> QWidget* {
        writeBootLine(QStringLiteral("route /splash: building SplashScreen"));
        return new SplashScreen;
    };
}

Route::PageBuilder loginPage(ProviderContainer& container) {
    // Captures the container by reference, so the container must outlive the builder. The screen
    // is returned without a parent, which leaves its ownership to the caller.
    return [&container](const RouteState&) -> QWidget* {
        writeBootLine(QStringLiteral("route /login: building LoginScreen"));
        return new LoginScreen(container);
    };
}

Route::PageBuilder unauthorizedPage(ProviderContainer& container) {
    return screenPage<UnauthorizedScreen>(container);
}

} // namespace morvik
