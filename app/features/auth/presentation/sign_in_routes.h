#pragma once

#include "app/core/router/route_tree.h"

#include <vector>

namespace morvik {

class ProviderContainer;

// The routes outside the dashboard frame that this feature serves, in the order of the route tree:
// "/splash", "/login" and "/unauthorized". Their pages read the providers of `container`.
std::vector<Route> signInRoutes(ProviderContainer& container);

} // namespace morvik
