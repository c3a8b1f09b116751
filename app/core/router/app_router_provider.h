#pragma once

#include "app/core/router/app_router.h"
#include "app/core/router/routes/app_route_table.h"
#include "app/core/state/provider_container.h"

#include <memory>
#include <vector>

namespace morvik {

// The route tree under the router: the sign-in routes and the dashboard frame with its areas.
inline const auto appRouteTreeProvider = Provider<std::shared_ptr<const std::vector<Route>>>(
    [](Ref& ref) { return std::make_shared<const std::vector<Route>>(appRouteTable(ref.container())); },
    "appRouteTreeProvider");

// Builds the one router: seeds the gate with the current sign-in state and tenant session, then re-runs it
// whenever either changes. Called only by `appRouterProvider`.
std::shared_ptr<AppRouter> appRouter(Ref& ref);

// Kept for the life of the container: the router is never rebuilt.
inline const auto appRouterProvider = Provider<std::shared_ptr<AppRouter>>(appRouter, "appRouterProvider");

} // namespace morvik
