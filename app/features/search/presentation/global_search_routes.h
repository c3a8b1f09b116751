#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The global search page under the dashboard frame: "/dashboard/search".
Route globalSearchRoute(ProviderContainer& container);

} // namespace morvik
