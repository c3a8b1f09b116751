/*
 * Decides whether a movement may be posted, what stock it leaves and which items are low. A caller
 * validates first and then applies the delta; the two steps share the type lists below, so a type
 * added there changes both. Nothing is stored here: results are returned and the items passed in
 * stay as they are.
 */
#include "app/features/inventory/domain/inventory_engine.h"

#include "app/features/inventory/domain/inventory_records.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// 2^30 is 1,073,741,824. It bounds the result of a reduction, not that of an addition or an
// adjustment.
const qint64 stockCeiling = qint64{1} << 30;

// Expects text already upper-cased: "out" would not be found.
bool isReduction(const QString& upperType) {
    static const QStringList reductions{QStringLiteral("OUT"), QStringLiteral("ISSUE"), QStringLiteral("TRANSFER"),
                                        QStringLiteral("LOSS"), QStringLiteral("DAMAGE")};
    return reductions.contains(upperType);
}

bool isAddition(const QString& upperType) {
    static const QStringList additions{QStringLiteral("IN"), QStringLiteral("RETURN"), QStringLiteral("RECEIVE")};
    return additions.contains(upperType);
}

const QString adjustmentType = QStringLiteral("ADJUSTMENT");
const QString activeStatus = QStringLiteral("Active");

} // namespace

std::optional<QString> InventoryEngine::validateMovement(const InventoryItem& item, qint64 quantity,
                                                         const QString& type) const {
    const QString upperType = type.toUpper();
    if (quantity < 1) return QStringLiteral("Quantity must be positive");
    // Taking the whole stock is allowed: 5 out of 5 leaves 0. This comes before the status check,
    // so an inactive item that is also short reports the shortage.
    if (isReduction(upperType) && item.currentStock < quantity)
        return QStringLiteral("Insufficient stock (%1 available)").arg(item.currentStock);
    // The status is compared exactly, so "active" does not count as "Active".
    if (item.status != activeStatus && upperType != adjustmentType)
        return QStringLiteral("Item is not active (%1)").arg(item.status);
    return std::nullopt;
}

// From a stock of 7, a "RETURN" of 3 gives 10, a "LOSS" of 3 gives 4 and an "ADJUSTMENT" of 3
// gives 3, since its quantity is the new stock itself. A reduction of 9 gives 0, which matters to
// callers that skip the validation.
qint64 InventoryEngine::applyStockDelta(qint64 currentStock, qint64 quantity, const QString& type) const {
    const QString upperType = type.toUpper();
    if (isAddition(upperType)) return currentStock + quantity;
    if (isReduction(upperType)) return std::clamp(currentStock - quantity, qint64{0}, stockCeiling);
    if (upperType == adjustmentType) return quantity;
    return currentStock;
}

bool InventoryEngine::isLowStock(const InventoryItem& item) const {
    // Equality counts as low, so an active item with stock 0 and minimum 0 is listed.
    return item.currentStock <= item.minStock && item.status == activeStatus;
}

std::vector<InventoryItem> InventoryEngine::lowStockItems(const std::vector<InventoryItem>& items) const {
    std::vector<InventoryItem> low;
    std::copy_if(items.begin(), items.end(), std::back_inserter(low),
                 [this](const InventoryItem& item) { return isLowStock(item); });
    return low;
}

// Inactive items count towards "skus", "units" and the value, but not towards "lowStock". Three
// items of one unit at 0.50 sum to 1.5 and give 2; rounding each item first would give 3. An empty
// list gives four zeros.
StockSummary InventoryEngine::stockSummary(const std::vector<InventoryItem>& items) const {
    qint64 units = 0;
    qint64 low = 0;
    double value = 0;
    for (const InventoryItem& item : items) {
        units += item.currentStock;
        value += static_cast<double>(item.currentStock) * item.purchasePrice;
        low += isLowStock(item) ? 1 : 0;
    }
    return {{QStringLiteral("skus"), static_cast<qint64>(items.size())},
            {QStringLiteral("units"), units},
            {QStringLiteral("lowStock"), low},
            {QStringLiteral("valueRounded"), std::llround(value)}};
}

} // namespace morvik
