#pragma once

#include "app/core/router/app_router_provider.h"
#include "app/core/router/route_tree.h"
#include "app/core/state/provider_container.h"

#include <memory>
#include <vector>

namespace morvik {

struct ProviderOverride;

// The route tree under the router: the sign-in routes and the dashboard frame with its areas.
extern const Provider<std::shared_ptr<const std::vector<Route>>> appRouteTreeProvider;

// Builds the one router: seeds the gate with the current sign-in state and tenant session, then re-runs it
// whenever either changes. Installed as `appRouterProvider` by `shellProviderOverrides`.
std::shared_ptr<AppRouter> appRouter(Ref& ref);

// What the application's container is created with: the session's bindings, the router over every
// feature's routes, the collection specs (`collectionSpecsOverride`) and the tenancy providers bound to
// the tenant console (`tenancyHookOverrides`).
std::vector<ProviderOverride> shellProviderOverrides();

} // namespace morvik
