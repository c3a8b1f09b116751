#pragma once

#include "app/core/state/async_value.h"
#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

class DocumentMap;
class ProviderContainer;

// One entry of a master list as shown: its id, title and subtitle (empty for none).
struct InventoryMasterRow {
    QString id;
    QString title;
    QString subtitle;
};

// The rows of a list's state, each record's by `toRow`; loading and a failure stay as they are.
template <class Record, class ToRow>
AsyncValue<std::vector<InventoryMasterRow>> inventoryMasterRowsOf(const AsyncValue<std::vector<Record>>& state,
                                                                  ToRow toRow) {
    if (state.isLoading()) return AsyncValue<std::vector<InventoryMasterRow>>::loading();
    if (state.hasError()) return AsyncValue<std::vector<InventoryMasterRow>>::error(state.failure());
    std::vector<InventoryMasterRow> rows;
    rows.reserve(state.value().size());
    for (const Record& record : state.value())
        rows.push_back(toRow(record));
    return AsyncValue<std::vector<InventoryMasterRow>>::data(std::move(rows));
}

// The row of a named list's entry: its id and name, with its description under it when `withDescription`.
InventoryMasterRow inventoryNamedListRow(const DocumentMap& entry, bool withDescription);

// The time a new entry is created at, by the container's clock.
PreciseDateTime inventoryMasterNow(ProviderContainer& container);

} // namespace morvik
