/*
 * Gives the shared stock operations screen its three texts, with "IN" as the second, and adds no
 * behaviour.
 */
#include "app/features/inventory/presentation/inventory_goods_receive_screen.h"

namespace morvik {

InventoryGoodsReceiveScreen::InventoryGoodsReceiveScreen(ProviderContainer& container, QWidget* parent)
    : InventoryStockOpsScreen(
          container,
          {QStringLiteral("Goods Receive"), QStringLiteral("IN"), QStringLiteral("GRN \u2014 goods received note")},
          parent) {}

} // namespace morvik
