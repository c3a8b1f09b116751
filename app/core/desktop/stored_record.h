#pragma once

#include "app/core/desktop/native_storage_provider.h"
#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <cstddef>
#include <vector>

namespace morvik {

// The stored desktop lists: {"items": [...]} under a native storage key, newest first. Gives the items
// that are JSON objects, in stored order; nothing for an absent or unreadable value or one without
// "items". A list that cannot be read is written to the console and read as empty.
std::vector<Json> readStoredItems(const NativeStorageProvider& storage, const QString& key);
// The same for a list about to be rewritten: "items" that is not a list is a failure, so that a list of
// an unknown shape is left for someone to look at rather than overwritten.
FailureOr<std::vector<Json>> readStoredItemsForRewrite(const NativeStorageProvider& storage, const QString& key);
FailureOr<void> writeStoredItems(NativeStorageProvider& storage, const QString& key, Json items);
void reportUnreadableStoredItem(const QString& key, const Failure& failure);

// The stored records read with `fromJson` (a function of the item giving FailureOr<Record>); an item
// that cannot be read is skipped with a console line, so one bad entry never costs the rest.
template <class Record, class FromJson>
std::vector<Record> readStoredRecords(const NativeStorageProvider& storage, const QString& key, FromJson&& fromJson) {
    std::vector<Record> records;
    for (const Json& item : readStoredItems(storage, key)) {
        FailureOr<Record> record = fromJson(item);
        if (record)
            records.push_back(std::move(*record));
        else
            reportUnreadableStoredItem(key, record.failure());
    }
    return records;
}

// Stores the first `limit` records (newest first), each written by `toJson`.
template <class Records, class ToJson>
FailureOr<void> writeStoredRecords(NativeStorageProvider& storage, const QString& key, const Records& newestFirst,
                                   std::size_t limit, ToJson&& toJson) {
    Json items = Json::array();
    for (const auto& record : newestFirst) {
        if (items.size() == limit) break;
        items.push_back(toJson(record));
    }
    return writeStoredItems(storage, key, std::move(items));
}

} // namespace morvik
