#include "app/core/offline/store/entity_json_codec.h"

#include "app/core/offline/store/local_row.h"
#include "app/core/utils/date_time_text.h"

#include "morvik/platform/document_json_text.h"

#include <utility>
#include <vector>

namespace morvik {

namespace {

QString entityTimestampIsoText(const Timestamp& timestamp) {
    return isoDateTimeText(timestamp.toDateTime(), timestamp.extraMicroseconds());
}

// Writes `map` as appendDocumentMapJsonText does, noting in `layout` where each field lies, and each
// field of a top-level `payload` map (the last `payload`, as the reader keeps it).
void appendEntityMapNoted(std::string& text, const DocumentMap& map, const TimestampJsonTextAppender& appendTimestamp,
                          LocalRowLayout& layout, bool inPayload) {
    static const QString payload = QStringLiteral("payload");
    text += '{';
    bool first = true;
    for (const auto& entry : map) {
        if (!first) text += ',';
        first = false;
        const std::size_t nameStart = text.size();
        appendJsonStringText(text, entry.name);
        text += ':';
        const std::size_t valueStart = text.size();
        if (!inPayload && entry.name == payload) {
            layout.payloadFields.clear();
            if (entry.value.isMap()) {
                appendEntityMapNoted(text, entry.value.toMap(), appendTimestamp, layout, true);
            } else {
                appendDocumentValueJsonText(text, entry.value, appendTimestamp);
                // An object not written from a map (a special write value's tagged form) has fields the
                // reader would note.
                if (text[valueStart] == '{') layout.usable = false;
            }
        } else {
            appendDocumentValueJsonText(text, entry.value, appendTimestamp);
        }
        layout.note(text, nameStart, valueStart, inPayload);
    }
    text += '}';
}

} // namespace

Json EntityJsonCodec::timestampText(const Timestamp& timestamp) {
    return toStd(entityTimestampIsoText(timestamp));
}

std::string EntityJsonCodec::normalizedText(const DocumentMap& object, LocalRowLayout* layout) {
    std::string text;
    // A downloaded row holds its record's times twice (its own fields and its payload's): the local time
    // of each, the costly part, is worked out once.
    constexpr std::size_t remembered = 8;
    std::vector<std::pair<Timestamp, std::string>> written;
    const TimestampJsonTextAppender appendTimestamp = [&written](std::string& into, const Timestamp& timestamp) {
        for (const auto& [at, timeText] : written)
            if (at == timestamp) {
                into += timeText;
                return;
            }
        const std::size_t from = into.size();
        appendJsonStringText(into, entityTimestampIsoText(timestamp));
        if (written.size() < remembered) written.emplace_back(timestamp, into.substr(from));
    };
    if (layout)
        appendEntityMapNoted(text, object, appendTimestamp, *layout, false);
    else
        appendDocumentMapJsonText(text, object, appendTimestamp);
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
