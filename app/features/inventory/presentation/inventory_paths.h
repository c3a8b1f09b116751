/*
 * Holds the inventory routes as string constants, each an inline variable and so one object across
 * the program however many sources include the header. The common prefix is written out in each
 * constant, so moving the section means changing them together.
 */
#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of the inventory's screens.
namespace InventoryPaths {
// This path is a prefix of the others below, so telling the screens apart needs a comparison of
// the whole path; a starts-with test would match here for them too.
inline const QString dashboard = QStringLiteral("/dashboard/inventory");
inline const QString items = QStringLiteral("/dashboard/inventory/items");
// Lies under items, so it also begins with that path.
inline const QString newItem = QStringLiteral("/dashboard/inventory/items/new");
inline const QString transactions = QStringLiteral("/dashboard/inventory/transactions");
inline const QString categories = QStringLiteral("/dashboard/inventory/categories");
inline const QString vendors = QStringLiteral("/dashboard/inventory/vendors");
inline const QString units = QStringLiteral("/dashboard/inventory/units");
inline const QString warehouses = QStringLiteral("/dashboard/inventory/warehouses");
inline const QString purchases = QStringLiteral("/dashboard/inventory/purchases");
inline const QString stockEntry = QStringLiteral("/dashboard/inventory/stock-entry");
inline const QString goodsReceive = QStringLiteral("/dashboard/inventory/goods-receive");
inline const QString stockTransfer = QStringLiteral("/dashboard/inventory/stock-transfer");
inline const QString stockAdjustment = QStringLiteral("/dashboard/inventory/stock-adjustment");
inline const QString issueStock = QStringLiteral("/dashboard/inventory/issue-stock");
inline const QString lowStock = QStringLiteral("/dashboard/inventory/low-stock");
inline const QString reports = QStringLiteral("/dashboard/inventory/reports");
inline const QString workflow = QStringLiteral("/dashboard/inventory/workflow");
} // namespace InventoryPaths

} // namespace morvik
