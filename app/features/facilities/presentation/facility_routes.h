/*
 * Page builders for two facilities screens, keeping the route tree free of the widget headers.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder facilitiesDashboardPage(ProviderContainer& container);
Route::PageBuilder hostelListPage(ProviderContainer& container);

} // namespace morvik
