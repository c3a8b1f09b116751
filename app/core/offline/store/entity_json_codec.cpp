#include "app/core/offline/store/entity_json_codec.h"

#include "app/core/utils/date_time_text.h"

#include "morvik/platform/document_json_text.h"

namespace morvik {

namespace {

QString entityTimestampIsoText(const Timestamp& timestamp) {
    return isoDateTimeText(timestamp.toDateTime(), timestamp.extraMicroseconds());
}

} // namespace

Json EntityJsonCodec::timestampText(const Timestamp& timestamp) {
    return toStd(entityTimestampIsoText(timestamp));
}

std::string EntityJsonCodec::normalizedText(const DocumentMap& object) {
    std::string text;
    appendDocumentMapJsonText(text, object, [](std::string& into, const Timestamp& timestamp) {
        appendJsonStringText(into, entityTimestampIsoText(timestamp));
    });
    return text;
}

Json EntityJsonCodec::normalize(const DocumentMap& object) {
    return documentMapToJson(object, &timestampText);
}

Json EntityJsonCodec::recordForm(const QString& documentId, const DocumentMap& data) {
    Json json = normalize(data);
    json["id"] = toStd(documentId);
    return json;
}

Json EntityJsonCodec::recordForm(const QString& documentId, const DocumentMap& data, const QStringList& timeFields) {
    Json json = documentMapToJson(data);
    json["id"] = toStd(documentId);
    for (const QString& field : timeFields) {
        const DocumentValue* value = data.find(field);
        if (value && value->isTimestamp()) json[toStd(field)] = timestampText(value->toTimestamp());
    }
    return json;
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
