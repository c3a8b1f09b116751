/*
 * Declares a page builder for each transport screen, so that code putting the route tree together
 * can use them without including the screens' own headers.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder transportDashboardPage(ProviderContainer& container);
Route::PageBuilder transportVehiclesPage(ProviderContainer& container);
Route::PageBuilder transportDriversPage(ProviderContainer& container);
Route::PageBuilder transportRoutesPage(ProviderContainer& container);
Route::PageBuilder transportAssignmentsPage(ProviderContainer& container);
Route::PageBuilder transportWorkflowPage(ProviderContainer& container);
Route::PageBuilder transportReportsPage(ProviderContainer& container);

} // namespace morvik
