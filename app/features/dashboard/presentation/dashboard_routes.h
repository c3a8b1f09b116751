#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The executive analytics hub and the super-administrator's and school administrator's dashboards.
Route::PageBuilder executiveDashboardHubPage(ProviderContainer& container);
Route::PageBuilder superAdminDashboardPage(ProviderContainer& container);
Route::PageBuilder schoolAdminDashboardPage(ProviderContainer& container);

} // namespace morvik
