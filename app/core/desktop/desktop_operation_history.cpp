/*
 * Prepends an outcome to the stored list of its kind and writes the whole list back. Both entry
 * points go through the same step, which reads the old list and builds the new one on the calling
 * thread; they part only at the write, done before returning in one case and handed to the
 * storage's background write in the other. A list that cannot be read for rewriting stops either
 * path before anything is written.
 */
#include "app/core/desktop/desktop_operation_history.h"

#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/stored_record.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

FailureOr<void> DesktopOperationHistory::record(const QString& kind, const QString& message, bool success,
                                                const std::optional<QString>& path, std::optional<qint64> durationMs,
                                                const Json& details) {
    auto items = itemsWith(Entry{kind, message, success, path, durationMs, details});
    if (!items) return items.failure();
    return writeStoredItems(storage_, storageKey(kind), std::move(*items));
}

void DesktopOperationHistory::recordInBackground(const Entry& entry,
                                                 std::function<void(const FailureOr<void>&)> recorded) {
    auto items = itemsWith(entry);
    // The callback runs here, before this call returns, so a caller must be ready for it to fire
    // synchronously.
    if (!items) return recorded(items.failure());
    storage_.setJsonInBackground(storageKey(entry.kind), Json{{"items", std::move(*items)}}, std::move(recorded));
}

FailureOr<Json> DesktopOperationHistory::itemsWith(const Entry& entry) const {
    auto earlier = readStoredItemsForRewrite(storage_, storageKey(entry.kind));
    if (!earlier) return earlier.failure();

    Json items = Json::array();
    // An absent path or duration is stored as null, so entries share the same set of keys.
    items.push_back(Json{{"at", toStd(isoDateTimeText(clock_.now()))},
                         {"kind", toStd(entry.kind)},
                         {"success", entry.success},
                         {"message", toStd(entry.message)},
                         {"path", entry.path ? Json(toStd(*entry.path)) : Json()},
                         {"itemCount", nullptr},
                         {"durationMs", entry.durationMs ? Json(*entry.durationMs) : Json()},
                         {"details", entry.details}});
    for (Json& item : *earlier) {
        // The new entry already counts: with 100 stored, 99 are copied and the last one, the
        // oldest, drops off.
        if (items.size() == itemLimit) break;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace morvik
