#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route inventoryArea(ProviderContainer&) {
    return {.pattern = "/dashboard/inventory",
            .name = "inventory-dashboard",
            .page = placeholderScreen("InventoryDashboardScreen"),
            .children = {
                {.pattern = "items", .page = placeholderScreen("InventoryItemsScreen")},
                {.pattern = "items/new", .page = placeholderScreen("InventoryItemFormScreen")},
                {.pattern = "transactions", .page = placeholderScreen("InventoryTransactionsScreen")},
                {.pattern = "categories", .page = placeholderScreen("InventoryCategoriesScreen")},
                {.pattern = "vendors", .page = placeholderScreen("InventoryVendorsScreen")},
                {.pattern = "purchases", .page = placeholderScreen("PurchaseEntriesScreen")},
                {.pattern = "units", .page = placeholderScreen("InventoryUnitsScreen")},
                {.pattern = "warehouses", .page = placeholderScreen("InventoryWarehousesScreen")},
                {.pattern = "stock-entry", .page = placeholderScreen("InventoryStockEntryScreen")},
                {.pattern = "goods-receive", .page = placeholderScreen("InventoryGoodsReceiveScreen")},
                {.pattern = "stock-transfer", .page = placeholderScreen("InventoryStockTransferScreen")},
                {.pattern = "stock-adjustment", .page = placeholderScreen("InventoryStockAdjustmentScreen")},
                {.pattern = "issue-stock", .page = placeholderScreen("InventoryIssueStockScreen")},
                {.pattern = "low-stock", .page = placeholderScreen("InventoryLowStockScreen")},
                {.pattern = "workflow", .page = placeholderScreen("InventoryWorkflowScreen")},
                {.pattern = "reports", .page = placeholderScreen("InventoryReportsScreen")},
            }};
}

} // namespace morvik
