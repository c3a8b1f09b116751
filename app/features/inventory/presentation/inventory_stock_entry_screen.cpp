/*
 * Sets up the shared stock form to post "IN" movements for stock received, so no stock limit
 * applies.
 */
#include "app/features/inventory/presentation/inventory_stock_entry_screen.h"

namespace morvik {

InventoryStockEntryScreen::InventoryStockEntryScreen(ProviderContainer& container, QWidget* parent)
    : InventoryStockOpsScreen(
          container,
          {QStringLiteral("Stock Entry (IN)"), QStringLiteral("IN"), QStringLiteral("Receive stock into inventory")},
          parent) {}

} // namespace morvik
