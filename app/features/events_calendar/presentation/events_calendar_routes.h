/*
 * Gives the route tree one page builder for each of the events area's three screens.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder calendarDashboardPage(ProviderContainer& container);
Route::PageBuilder eventListPage(ProviderContainer& container);
Route::PageBuilder notificationCenterPage(ProviderContainer& container);

} // namespace morvik
