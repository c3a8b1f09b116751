/*
 * Gives the shared stock operations screen its three texts, with "OUT" as the second, and leaves
 * all behaviour to that base.
 */
#include "app/features/inventory/presentation/inventory_issue_stock_screen.h"

namespace morvik {

InventoryIssueStockScreen::InventoryIssueStockScreen(ProviderContainer& container, QWidget* parent)
    : InventoryStockOpsScreen(container,
                              {QStringLiteral("Issue Stock (OUT)"), QStringLiteral("OUT"),
                               QStringLiteral("Issue stock to department / staff / student")},
                              parent) {}

} // namespace morvik
