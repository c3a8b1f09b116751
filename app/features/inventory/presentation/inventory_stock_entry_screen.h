/*
 * Declares the stock form for incoming goods; the base class does all the work after construction.
 */
#pragma once

#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

namespace morvik {

// "/dashboard/inventory/stock-entry": "Stock Entry (IN)".
class InventoryStockEntryScreen final : public InventoryStockOpsScreen {
    Q_OBJECT

public:
    explicit InventoryStockEntryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
