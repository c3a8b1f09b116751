/*
 * Declares a stock operations screen that overrides nothing; only what its constructor passes on
 * sets it apart.
 */
#pragma once

#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

namespace morvik {

// "/dashboard/inventory/goods-receive": "Goods Receive" ("IN").
class InventoryGoodsReceiveScreen final : public InventoryStockOpsScreen {
    Q_OBJECT

public:
    explicit InventoryGoodsReceiveScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
