/*
 * Reads and writes lists wrapped in an object under "items". readStoredItems() builds on the
 * stricter readStoredItemsForRewrite() and turns its failure into a console line and an empty
 * list.
 */
#include "app/core/desktop/stored_record.h"

#include "app/core/utils/console.h"

namespace morvik {

FailureOr<std::vector<Json>> readStoredItemsForRewrite(const NativeStorageProvider& storage, const QString& key) {
    const auto stored = storage.getJson(key);
    // getJson() has already dropped text that is not a JSON object, so such a value counts as an
    // empty list here, not as a failure.
    if (!stored || !stored->contains("items")) return std::vector<Json>{};
    const Json& items = stored->at("items");
    if (!items.is_array())
        return GenericFailure(QStringLiteral("Stored list %1 unreadable: \"items\" is not a list").arg(key));
    std::vector<Json> objects;
    // Items of another type are left out without a console line: [{}, 3] gives one item.
    for (const Json& item : items)
        if (item.is_object()) objects.push_back(item);
    return objects;
}

std::vector<Json> readStoredItems(const NativeStorageProvider& storage, const QString& key) {
    auto items = readStoredItemsForRewrite(storage, key);
    if (items) return std::move(*items);
    // Read as empty rather than failing start-up on every launch; the next write replaces it.
    Console::writeLine(items.failure().message);
    return {};
}

FailureOr<void> writeStoredItems(NativeStorageProvider& storage, const QString& key, Json items) {
    return storage.setJson(key, Json{{"items", std::move(items)}});
}

void reportUnreadableStoredItem(const QString& key, const Failure& failure) {
    Console::writeLine(QStringLiteral("Stored list %1: item skipped: %2").arg(key, failure.message));
}

} // namespace morvik
