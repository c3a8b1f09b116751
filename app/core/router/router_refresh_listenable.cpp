/*
 * Ties the sign-in state and tenant session to the router's redirects. Each store saves its value
 * first and then refreshes the attached router, so the gate decides on the new value. Storing both
 * asks for two refreshes, the first with only one of them updated.
 */
#include "app/core/router/router_refresh_listenable.h"

#include "app/core/router/app_routes.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/utils/boot_line.h"

namespace morvik {

QString authKindText(const AuthState& auth) {
    return AuthStatePatterns::when(
        auth, [] { return QStringLiteral("initial"); }, [](const AppUser&) { return QStringLiteral("authenticated"); },
        [] { return QStringLiteral("unauthenticated"); });
}

void RouterRefreshListenable::storeAuth(AuthState auth) {
    auth_ = std::move(auth);
    notify();
}

void RouterRefreshListenable::storeSession(TenantSession session) {
    session_ = std::move(session);
    notify();
}

std::optional<QString> RouterRefreshListenable::redirect(const RouteState& state) const {
    const std::optional<QString> target = redirectFor(auth_, session_, state.matchedLocation);
    // All texts go into one arg call, so a percent sign in a location is not taken for a
    // placeholder.
    writeBootLine(QStringLiteral("redirect: %1 (%2) -> %3")
                      .arg(state.matchedLocation, authKindText(auth_), target.value_or(QStringLiteral("stay"))));
    return target;
}

void RouterRefreshListenable::notify() const {
    if (const auto router = router_.lock()) router->refresh();
}

std::shared_ptr<AppRouter> makeGatedRouter(std::vector<Route> routes,
                                           const std::shared_ptr<RouterRefreshListenable>& listenable) {
    // The gate owns the listenable while the listenable holds the router weakly, so the two form
    // no ownership cycle.
    auto router = std::make_shared<AppRouter>(
        std::move(routes), [listenable](const RouteState& state) { return listenable->redirect(state); },
        AppRoutes::splash);
    listenable->attach(router);
    return router;
}

} // namespace morvik
