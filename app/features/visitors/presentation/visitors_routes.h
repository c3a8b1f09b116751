/*
 * Declares the page builders of the visitor desk for the route tree, so that routes can be set up
 * without including the screens.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder visitorsDashboardPage(ProviderContainer& container);
Route::PageBuilder visitorRegisterPage(ProviderContainer& container);
Route::PageBuilder gatePassPage(ProviderContainer& container);
Route::PageBuilder staffExitPage(ProviderContainer& container);
Route::PageBuilder visitorReportsPage(ProviderContainer& container);

} // namespace morvik
