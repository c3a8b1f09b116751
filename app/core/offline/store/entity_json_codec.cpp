#include "app/core/offline/store/entity_json_codec.h"

#include "app/core/utils/date_time_text.h"

namespace morvik {

Json EntityJsonCodec::timestampText(const Timestamp& timestamp) {
    return toStd(isoDateTimeText(timestamp.toDateTime(), timestamp.extraMicroseconds()));
}

Json EntityJsonCodec::normalize(const DocumentMap& object) {
    return documentMapToJson(object, &timestampText);
}

Json EntityJsonCodec::normalizeValue(const DocumentValue& value) {
    return documentValueToJson(value, &timestampText);
}

Json EntityJsonCodec::domainMap(const Json& row) {
    const auto payload = row.find("payload");
    if (payload == row.end() || !payload->is_object()) return row;
    Json record = *payload;
    const auto id = row.find("id");
    if (id != row.end() && !id->is_null()) record["id"] = *id;
    return record;
}

} // namespace morvik
