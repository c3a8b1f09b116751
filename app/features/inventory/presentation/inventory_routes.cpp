/*
 * Ties each inventory page function to its screen type through the screenPage template, so the
 * router's table needs no screen header. A function gets only the provider container and hands
 * back a page builder for the route. The stock forms, the low-stock list and the reports keep that
 * container by reference, so it must outlive the pages built from it.
 */
#include "app/features/inventory/presentation/inventory_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/inventory/presentation/inventory_categories_screen.h"
#include "app/features/inventory/presentation/inventory_dashboard_screen.h"
#include "app/features/inventory/presentation/inventory_goods_receive_screen.h"
#include "app/features/inventory/presentation/inventory_issue_stock_screen.h"
#include "app/features/inventory/presentation/inventory_items_screen.h"
#include "app/features/inventory/presentation/inventory_stock_adjustment_screen.h"
#include "app/features/inventory/presentation/inventory_stock_entry_screen.h"
#include "app/features/inventory/presentation/inventory_stock_transfer_screen.h"
#include "app/features/inventory/presentation/inventory_stock_views.h"
#include "app/features/inventory/presentation/inventory_transactions_screen.h"
#include "app/features/inventory/presentation/inventory_units_screen.h"
#include "app/features/inventory/presentation/inventory_vendors_screen.h"
#include "app/features/inventory/presentation/inventory_warehouses_screen.h"
#include "app/features/inventory/presentation/inventory_workflow_screen.h"
#include "app/features/inventory/presentation/purchase_entries_screen.h"

namespace morvik {

Route::PageBuilder inventoryDashboardPage(ProviderContainer& container) {
    return screenPage<InventoryDashboardScreen>(container);
}

Route::PageBuilder inventoryItemsPage(ProviderContainer& container) {
    return screenPage<InventoryItemsScreen>(container);
}

// Only the container goes in, so no item id reaches the form by this way.
Route::PageBuilder inventoryItemFormPage(ProviderContainer& container) {
    return screenPage<InventoryItemFormScreen>(container);
}

Route::PageBuilder inventoryTransactionsPage(ProviderContainer& container) {
    return screenPage<InventoryTransactionsScreen>(container);
}

Route::PageBuilder inventoryCategoriesPage(ProviderContainer& container) {
    return screenPage<InventoryCategoriesScreen>(container);
}

Route::PageBuilder inventoryVendorsPage(ProviderContainer& container) {
    return screenPage<InventoryVendorsScreen>(container);
}

Route::PageBuilder purchaseEntriesPage(ProviderContainer& container) {
    return screenPage<PurchaseEntriesScreen>(container);
}

Route::PageBuilder inventoryUnitsPage(ProviderContainer& container) {
    return screenPage<InventoryUnitsScreen>(container);
}

Route::PageBuilder inventoryWarehousesPage(ProviderContainer& container) {
    return screenPage<InventoryWarehousesScreen>(container);
}

// The page is an InventoryStockOpsScreen set up to post "IN" movements.
Route::PageBuilder inventoryStockEntryPage(ProviderContainer& container) {
    return screenPage<InventoryStockEntryScreen>(container);
}

Route::PageBuilder inventoryGoodsReceivePage(ProviderContainer& container) {
    return screenPage<InventoryGoodsReceiveScreen>(container);
}

// A transfer posts a single "OUT" movement, so the shared form's check against the loaded stock
// applies to it.
Route::PageBuilder inventoryStockTransferPage(ProviderContainer& container) {
    return screenPage<InventoryStockTransferScreen>(container);
}

// Built on the same form as stock entry and also posting "IN"; the two differ in title and
// description.
Route::PageBuilder inventoryStockAdjustmentPage(ProviderContainer& container) {
    return screenPage<InventoryStockAdjustmentScreen>(container);
}

Route::PageBuilder inventoryIssueStockPage(ProviderContainer& container) {
    return screenPage<InventoryIssueStockScreen>(container);
}

// This screen has no header of its own: it is declared in inventory_stock_views.h, together with
// the reports screen.
Route::PageBuilder inventoryLowStockPage(ProviderContainer& container) {
    return screenPage<InventoryLowStockScreen>(container);
}

Route::PageBuilder inventoryWorkflowPage(ProviderContainer& container) {
    return screenPage<InventoryWorkflowScreen>(container);
}

// Also declared in inventory_stock_views.h; it only reads the item and movement lists and posts
// nothing.
Route::PageBuilder inventoryReportsPage(ProviderContainer& container) {
    return screenPage<InventoryReportsScreen>(container);
}

} // namespace morvik
