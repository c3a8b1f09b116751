/*
 * Sets up the shared stock form to post "IN" movements as upward corrections; the description
 * sends the user to Issue Stock for reductions.
 */
#include "app/features/inventory/presentation/inventory_stock_adjustment_screen.h"

namespace morvik {

InventoryStockAdjustmentScreen::InventoryStockAdjustmentScreen(ProviderContainer& container, QWidget* parent)
    : InventoryStockOpsScreen(container,
                              {QStringLiteral("Stock Adjustment"), QStringLiteral("IN"),
                               QStringLiteral("Positive adjustment (use Issue Stock for reductions)")},
                              parent) {}

} // namespace morvik
