#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The frame builder of the route tree's frame route: every page below it is shown inside one
// DashboardShell.
Route::FrameBuilder dashboardFrameBuilder(ProviderContainer& container);

} // namespace morvik
