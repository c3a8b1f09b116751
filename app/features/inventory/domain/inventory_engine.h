#pragma once

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

struct InventoryItem;

// The four figures of a stock summary, in their order: "skus", "units", "lowStock", "valueRounded".
using StockSummary = std::vector<std::pair<QString, qint64>>;

// The rules of the school's stores: whether a movement may be posted, the stock after it, which items
// are low and the stock summary. Movement types are texts compared upper-cased; an unknown type is
// accepted and moves nothing. Stateless.
class InventoryEngine {
public:
    // The refusal of a movement, checked in this order: quantity, stock for a reduction, the item's
    // status (an "ADJUSTMENT" is allowed on any status); none when it may be posted.
    std::optional<QString> validateMovement(const InventoryItem& item, qint64 quantity, const QString& type) const;
    // The stock after a movement; a reduction is kept within 0 ... 2^30.
    qint64 applyStockDelta(qint64 currentStock, qint64 quantity, const QString& type) const;
    // At or below its minimum while exactly "Active".
    bool isLowStock(const InventoryItem& item) const;
    std::vector<InventoryItem> lowStockItems(const std::vector<InventoryItem>& items) const;
    // The stock's value is summed in double precision (prices may carry more than two decimals) and
    // rounded once, halves away from zero.
    StockSummary stockSummary(const std::vector<InventoryItem>& items) const;
};

} // namespace morvik
