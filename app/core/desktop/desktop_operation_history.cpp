#include "app/core/desktop/desktop_operation_history.h"

#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/stored_record.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

FailureOr<void> DesktopOperationHistory::record(const QString& kind, const QString& message, bool success,
                                                const std::optional<QString>& path, std::optional<qint64> durationMs,
                                                const Json& details) {
    const QString key = storageKey(kind);
    auto earlier = readStoredItemsForRewrite(storage_, key);
    if (!earlier) return earlier.failure();

    Json items = Json::array();
    items.push_back(Json{{"at", toStd(isoDateTimeText(clock_.now()))},
                         {"kind", toStd(kind)},
                         {"success", success},
                         {"message", toStd(message)},
                         {"path", path ? Json(toStd(*path)) : Json()},
                         {"itemCount", nullptr},
                         {"durationMs", durationMs ? Json(*durationMs) : Json()},
                         {"details", details}});
    for (Json& item : *earlier) {
        if (items.size() == itemLimit) break;
        items.push_back(std::move(item));
    }
    return writeStoredItems(storage_, key, std::move(items));
}

} // namespace morvik
