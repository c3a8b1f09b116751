#pragma once

#include "app/core/state/async_value.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <optional>
#include <vector>

class QWidget;

namespace morvik {

// What the inventory's screens count and show of the loaded lists.

// The list of a state that has loaded and not failed (nor is loading again), else null.
template <class T> const T* inventoryLoaded(const AsyncValue<T>& state) {
    return state.isLoading() || state.hasError() ? nullptr : state.valueOrNull();
}

// The screens' low-stock test: at or below the minimum, whatever the item's status.
inline bool isShownLow(const InventoryItem& item) {
    return item.currentStock <= item.minStock;
}
std::vector<InventoryItem> shownLowItems(const std::vector<InventoryItem>& items);
qint64 shownLowCount(const std::vector<InventoryItem>& items);
qint64 totalUnits(const std::vector<InventoryItem>& items);
// "₹" and the sum of stock × purchase price, rounded to a whole number, halves away from zero.
QString stockValueText(const std::vector<InventoryItem>& items);
// The movements whose type is exactly `type`.
qint64 movementCount(const std::vector<InventoryTransaction>& movements, const QString& type);
// "₹" and an amount rounded to a whole number, halves away from zero ("₹13" for 12.5).
QString wholeRupees(double amount);

// A movement's time in the en_US medium form with the time of day: "Jan 5, 2025 3:45 PM".
QString inventoryDateTimeText(const PreciseDateTime& time);
// A date in the en_US medium form: "Jan 5, 2025".
QString inventoryDateText(const PreciseDateTime& time);

// The trimmed text as a whole number, none when it is not one ("2.5", a word, empty).
std::optional<qint64> wholeNumberOf(const QString& text);
// The trimmed text as a finite real number, none when it is not one.
std::optional<double> realNumberOf(const QString& text);

// The circle holding a movement's type ("IN", "ADJUSTMENT"), its text smaller as it grows longer.
QWidget* movementTypeBadge(const QString& type);

} // namespace morvik
