#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/core/state/provider_container.h"

#include <vector>

namespace morvik {

// Hands `show` each state of a register's list provider, now and on every change for as long as `scope`
// lives, with every loaded record made a row of the screen by `rowOf`.
template <class Record, class Row, class RowOf, class Show>
void watchListAsRows(ProviderContainer& container, ConsumerScope& scope, const auto& listProvider, RowOf rowOf,
                     Show show) {
    auto shown = [rowOf, show](const AsyncValue<std::vector<Record>>& list) {
        show(list.whenData([&rowOf](const std::vector<Record>& records) {
            std::vector<Row> rows;
            rows.reserve(records.size());
            for (const Record& record : records)
                rows.push_back(rowOf(record));
            return rows;
        }));
    };
    scope.watch(listProvider, shown);
    shown(container.read(listProvider));
}

} // namespace morvik
