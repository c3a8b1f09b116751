#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the HR screens, for the rows of the HR area.
Route::PageBuilder hrDashboardPage(ProviderContainer& container);
Route::PageBuilder hrEmployeesPage(ProviderContainer& container);
Route::PageBuilder hrMastersPage(ProviderContainer& container);
Route::PageBuilder hrLeavePage(ProviderContainer& container);
Route::PageBuilder hrPayrollPage(ProviderContainer& container);

Route::PageBuilder hrCrmPage(ProviderContainer& container);
Route::PageBuilder hrPerformancePage(ProviderContainer& container);
Route::PageBuilder hrDocumentsPage(ProviderContainer& container);
Route::PageBuilder hrReportsPage(ProviderContainer& container);

} // namespace morvik
