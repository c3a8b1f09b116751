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

} // namespace morvik
