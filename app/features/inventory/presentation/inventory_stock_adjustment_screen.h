/*
 * Declares the stock form for upward corrections; its fields, checks and saving all come from
 * InventoryStockOpsScreen.
 */
#pragma once

#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

namespace morvik {

// "/dashboard/inventory/stock-adjustment": "Stock Adjustment" ("IN" only).
class InventoryStockAdjustmentScreen final : public InventoryStockOpsScreen {
    Q_OBJECT

public:
    explicit InventoryStockAdjustmentScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
