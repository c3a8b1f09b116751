/*
 * Builds the inventory branch: a dashboard with the item, stock movement, purchase, warehouse and
 * report pages below it. The tree is flat, so each child's pattern is its whole path after
 * "/dashboard/inventory/", and none of the children has a name of its own.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/inventory/presentation/inventory_routes.h"

namespace morvik {

// "items/new" is a sibling of "items" with a two-segment pattern, not its child, so the form at
// "/dashboard/inventory/items/new" is not nested under the list. Moving it below "items" as "new"
// would keep the address but change the shape of the tree.
Route inventoryArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/inventory",
            .name = "inventory-dashboard",
            .page = inventoryDashboardPage(container),
            .children = {
                {.pattern = "items", .page = inventoryItemsPage(container)},
                {.pattern = "items/new", .page = inventoryItemFormPage(container)},
                {.pattern = "transactions", .page = inventoryTransactionsPage(container)},
                {.pattern = "categories", .page = inventoryCategoriesPage(container)},
                {.pattern = "vendors", .page = inventoryVendorsPage(container)},
                {.pattern = "purchases", .page = purchaseEntriesPage(container)},
                {.pattern = "units", .page = inventoryUnitsPage(container)},
                {.pattern = "warehouses", .page = inventoryWarehousesPage(container)},
                {.pattern = "stock-entry", .page = inventoryStockEntryPage(container)},
                {.pattern = "goods-receive", .page = inventoryGoodsReceivePage(container)},
                {.pattern = "stock-transfer", .page = inventoryStockTransferPage(container)},
                {.pattern = "stock-adjustment", .page = inventoryStockAdjustmentPage(container)},
                {.pattern = "issue-stock", .page = inventoryIssueStockPage(container)},
                {.pattern = "low-stock", .page = inventoryLowStockPage(container)},
                {.pattern = "workflow", .page = inventoryWorkflowPage(container)},
                {.pattern = "reports", .page = inventoryReportsPage(container)},
            }};
}

} // namespace morvik
