/*
 * Sets up the shared stock form to post an "OUT" movement; the destination is only recorded as
 * text in the party field.
 */
#include "app/features/inventory/presentation/inventory_stock_transfer_screen.h"

namespace morvik {

InventoryStockTransferScreen::InventoryStockTransferScreen(ProviderContainer& container, QWidget* parent)
    : InventoryStockOpsScreen(container,
                              {QStringLiteral("Stock Transfer"), QStringLiteral("OUT"),
                               QStringLiteral("Transfer out from current location (record destination in Party)")},
                              parent) {}

} // namespace morvik
