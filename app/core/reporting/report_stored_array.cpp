/*
 * Reads a stored JSON array and passes its objects to a callback, whose return value decides
 * whether reading goes on.
 */
#include "app/core/reporting/report_stored_array.h"

#include "app/core/desktop/native_storage_provider.h"

namespace morvik {

void readStoredReportArray(const NativeStorageProvider& storage, const QString& key,
                           const std::function<bool(const Json& element)>& take) {
    const std::optional<QString> text = storage.getString(key);
    if (!text || text->isEmpty()) return;
    // With exceptions off, malformed text parses to a discarded value, which the array check below
    // also turns away.
    const Json list = Json::parse(toStd(*text), nullptr, false);
    if (!list.is_array()) return;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        if (!take(element)) return;
    }
}

} // namespace morvik
