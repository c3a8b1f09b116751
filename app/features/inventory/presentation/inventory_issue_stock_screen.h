/*
 * Declares a stock operations screen for outgoing stock; it overrides nothing and differs only by
 * its constructor's arguments.
 */
#pragma once

#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

namespace morvik {

// "/dashboard/inventory/issue-stock": "Issue Stock (OUT)".
class InventoryIssueStockScreen final : public InventoryStockOpsScreen {
    Q_OBJECT

public:
    explicit InventoryIssueStockScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
