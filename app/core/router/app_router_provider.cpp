/*
 * Defines the router provider with a factory that throws, so only a container with an override
 * yields a router.
 */
#include "app/core/router/app_router_provider.h"

#include <stdexcept>

namespace morvik {

const Provider<std::shared_ptr<AppRouter>> appRouterProvider(
    [](Ref&) -> std::shared_ptr<AppRouter> {
        throw std::logic_error("appRouterProvider: no router is installed in this container");
    },
    "appRouterProvider");

} // namespace morvik
