#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the salary views, for the rows of the financial area.
Route::PageBuilder salaryDashboardPage(ProviderContainer& container);
// The path's employee id.
Route::PageBuilder salaryHistoryPage(ProviderContainer& container);

} // namespace morvik
