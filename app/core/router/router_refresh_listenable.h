#pragma once

#include "app/core/router/app_router.h"
#include "app/core/session/auth_state.h"
#include "app/core/session/tenant_session.h"

#include <memory>
#include <optional>

namespace morvik {

// The latest sign-in state and tenant session the gate decides on. Every store re-runs the gate of the
// router it is attached to, so the decision never reads providers afresh.
class RouterRefreshListenable {
public:
    void storeAuth(AuthState auth);
    void storeSession(TenantSession session);

    // The gate over the stored values, tracing each decision as a boot line.
    std::optional<QString> redirect(const RouteState& state) const;

    // The router whose gate runs again after each store; held weakly, it may go first.
    void attach(std::weak_ptr<AppRouter> router) { router_ = std::move(router); }

    const AuthState& auth() const { return auth_; }

private:
    void notify() const;

    AuthState auth_ = AuthState::initial();
    TenantSession session_{};
    std::weak_ptr<AppRouter> router_;
};

// The routes' gate and page stack wired to `listenable`, starting at "/splash".
std::shared_ptr<AppRouter> makeGatedRouter(std::vector<Route> routes,
                                           const std::shared_ptr<RouterRefreshListenable>& listenable);

QString authKindText(const AuthState& auth);

} // namespace morvik
