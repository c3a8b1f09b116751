#include "app/features/inventory/presentation/inventory_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/inventory/presentation/inventory_dashboard_screen.h"
#include "app/features/inventory/presentation/inventory_items_screen.h"
#include "app/features/inventory/presentation/inventory_master_lists.h"
#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"
#include "app/features/inventory/presentation/inventory_stock_views.h"
#include "app/features/inventory/presentation/inventory_transactions_screen.h"
#include "app/features/inventory/presentation/inventory_workflow_screen.h"
#include "app/features/inventory/presentation/purchase_entries_screen.h"

namespace morvik {

Route::PageBuilder inventoryDashboardPage(ProviderContainer& container) {
    return screenPage<InventoryDashboardScreen>(container);
}

Route::PageBuilder inventoryItemsPage(ProviderContainer& container) {
    return screenPage<InventoryItemsScreen>(container);
}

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

Route::PageBuilder inventoryStockEntryPage(ProviderContainer& container) {
    return screenPage<InventoryStockEntryScreen>(container);
}

Route::PageBuilder inventoryGoodsReceivePage(ProviderContainer& container) {
    return screenPage<InventoryGoodsReceiveScreen>(container);
}

Route::PageBuilder inventoryStockTransferPage(ProviderContainer& container) {
    return screenPage<InventoryStockTransferScreen>(container);
}

Route::PageBuilder inventoryStockAdjustmentPage(ProviderContainer& container) {
    return screenPage<InventoryStockAdjustmentScreen>(container);
}

Route::PageBuilder inventoryIssueStockPage(ProviderContainer& container) {
    return screenPage<InventoryIssueStockScreen>(container);
}

Route::PageBuilder inventoryLowStockPage(ProviderContainer& container) {
    return screenPage<InventoryLowStockScreen>(container);
}

Route::PageBuilder inventoryWorkflowPage(ProviderContainer& container) {
    return screenPage<InventoryWorkflowScreen>(container);
}

Route::PageBuilder inventoryReportsPage(ProviderContainer& container) {
    return screenPage<InventoryReportsScreen>(container);
}

} // namespace morvik
