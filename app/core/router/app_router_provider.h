#pragma once

#include "app/core/router/app_router.h"
#include "app/core/state/provider_container.h"

#include <memory>

namespace morvik {

// The one router of the application, kept for the life of the container. Its routes and gate know every
// feature, so the application shell installs it as an override (`shellProviderOverrides`); a container
// without that override has no router and reading this provider throws.
extern const Provider<std::shared_ptr<AppRouter>> appRouterProvider;

} // namespace morvik
