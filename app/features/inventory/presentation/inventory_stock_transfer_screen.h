/*
 * Declares the stock form for goods leaving a location; posting and the stock check are inherited
 * from InventoryStockOpsScreen.
 */
#pragma once

#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

namespace morvik {

// "/dashboard/inventory/stock-transfer": "Stock Transfer" ("OUT").
class InventoryStockTransferScreen final : public InventoryStockOpsScreen {
    Q_OBJECT

public:
    explicit InventoryStockTransferScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
