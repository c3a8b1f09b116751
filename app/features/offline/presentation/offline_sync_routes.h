#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The offline sync page under the dashboard frame: "/dashboard/offline".
Route offlineSyncRoute(ProviderContainer& container);

} // namespace morvik
