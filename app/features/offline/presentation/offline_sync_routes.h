#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The offline sync dashboard, the page of the offline area.
Route::PageBuilder offlineSyncDashboardPage(ProviderContainer& container);

} // namespace morvik
