#pragma once

#include "app/core/router/route_tree.h"

#include <vector>

namespace morvik {

class ProviderContainer;

// Every page of the application by path: the four sign-in routes ("/splash", "/login",
// "/force-password-change", "/unauthorized"), then the dashboard frame with its 41 areas in the order in
// which the router tries them. Every page is built through the fallback error view's guard, so a page that
// cannot be built from what the navigation handed it shows that view in its place. The pages read the
// providers of `container`, which must outlive the routes.
std::vector<Route> appRouteTable(ProviderContainer& container);

} // namespace morvik
