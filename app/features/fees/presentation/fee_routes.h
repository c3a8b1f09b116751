#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the fee module's screens, for the rows of the financials area.
Route::PageBuilder feeDashboardPage(ProviderContainer& container);
Route::PageBuilder feeStructureListPage(ProviderContainer& container);
Route::PageBuilder feeReportsPage(ProviderContainer& container);
// The collection workflow.
Route::PageBuilder feeCollectionWorkflowPage(ProviderContainer& container);

} // namespace morvik
