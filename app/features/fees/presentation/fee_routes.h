#pragma once

#include "app/core/router/route_tree.h"
#include "app/features/fees/presentation/fee_receipt_extra.h"

#include <functional>

namespace morvik {

class ProviderContainer;

// The receipt view of the receipt that `receiptOf` reads from what the navigation carried along; it throws
// when there is none.
Route::PageBuilder feeReceiptPage(ProviderContainer& container,
                                  std::function<FeeReceiptExtra(const RouteState&)> receiptOf);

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
