/*
 * Turns dates, optional text and text lists into JSON values: an absent optional becomes null, an
 * empty list stays an empty array, and a date is moved to local time first.
 */
#include "app/core/offline/sync/sync_map_fields.h"

#include "app/core/utils/date_time_text.h"

namespace morvik::syncmap {

Json dateJson(const QDateTime& value) {
    return toStd(isoDateTimeText(value.toLocalTime()));
}

Json dateJson(const std::optional<QDateTime>& value) {
    return value ? dateJson(*value) : Json(nullptr);
}

Json textJson(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json(nullptr);
}

Json textListJson(const QStringList& values) {
    Json list = Json::array();
    for (const auto& value : values)
        list.push_back(toStd(value));
    return list;
}

} // namespace morvik::syncmap
