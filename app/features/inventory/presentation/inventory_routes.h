/*
 * Gives the router one function per inventory page, each turning the provider container into a
 * page builder. The screen types stay out of this header, so code that lists routes does not
 * depend on them, and a new page needs a declaration here and a definition beside the others.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

// A forward declaration is enough, because the container is only passed by reference here.
class ProviderContainer;

// The pages of the inventory's screens, for the rows of the shell's inventory area.
Route::PageBuilder inventoryDashboardPage(ProviderContainer& container);
Route::PageBuilder inventoryItemsPage(ProviderContainer& container);
Route::PageBuilder inventoryItemFormPage(ProviderContainer& container);
Route::PageBuilder inventoryTransactionsPage(ProviderContainer& container);
Route::PageBuilder inventoryCategoriesPage(ProviderContainer& container);
Route::PageBuilder inventoryVendorsPage(ProviderContainer& container);
Route::PageBuilder purchaseEntriesPage(ProviderContainer& container);
Route::PageBuilder inventoryUnitsPage(ProviderContainer& container);
Route::PageBuilder inventoryWarehousesPage(ProviderContainer& container);
Route::PageBuilder inventoryStockEntryPage(ProviderContainer& container);
Route::PageBuilder inventoryGoodsReceivePage(ProviderContainer& container);
Route::PageBuilder inventoryStockTransferPage(ProviderContainer& container);
Route::PageBuilder inventoryStockAdjustmentPage(ProviderContainer& container);
Route::PageBuilder inventoryIssueStockPage(ProviderContainer& container);
Route::PageBuilder inventoryLowStockPage(ProviderContainer& container);
Route::PageBuilder inventoryWorkflowPage(ProviderContainer& container);
Route::PageBuilder inventoryReportsPage(ProviderContainer& container);

} // namespace morvik
