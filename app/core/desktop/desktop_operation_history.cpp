#include "app/core/desktop/desktop_operation_history.h"

#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/stored_record.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

FailureOr<void> DesktopOperationHistory::record(const QString& kind, const QString& message, bool success,
                                                const std::optional<QString>& path, std::optional<qint64> durationMs,
                                                const Json& details) {
    const QString key = storageKey(kind);
    const auto stored = storage_.getJson(key);
    if (stored && stored->contains("items") && !stored->at("items").is_array())
        return GenericFailure(QStringLiteral("Stored list %1 unreadable: \"items\" is not a list").arg(key));

    Json items = Json::array();
    items.push_back(Json{{"at", toStd(isoDateTimeText(clock_.now()))},
                         {"kind", toStd(kind)},
                         {"success", success},
                         {"message", toStd(message)},
                         {"path", path ? Json(toStd(*path)) : Json()},
                         {"itemCount", nullptr},
                         {"durationMs", durationMs ? Json(*durationMs) : Json()},
                         {"details", details}});
    for (Json& item : readStoredItems(storage_, key)) {
        if (items.size() == itemLimit) break;
        items.push_back(std::move(item));
    }
    return writeStoredItems(storage_, key, std::move(items));
}

} // namespace morvik
