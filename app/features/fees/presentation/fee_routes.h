#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the fee module's screens, for the rows of the financials area.
Route::PageBuilder feeDashboardPage(ProviderContainer& container);
Route::PageBuilder feeStructureListPage(ProviderContainer& container);
Route::PageBuilder feeReportsPage(ProviderContainer& container);
// The collection workflow; the ledgers list with the filter "All"; one student's ledger for the path's
// ":studentId"; the record-payment form for the path's ":ledgerId".
Route::PageBuilder feeCollectionWorkflowPage(ProviderContainer& container);
Route::PageBuilder studentFeesListPage(ProviderContainer& container);
Route::PageBuilder studentFeeLedgerPage(ProviderContainer& container);
Route::PageBuilder feeCollectionPage(ProviderContainer& container);

} // namespace morvik
