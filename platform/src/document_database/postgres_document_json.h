#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <nlohmann/json.hpp>

#include <optional>

namespace morvik {

// The stored form of a document's data in the PostgreSQL store: JSONB in which every value carries
// its type, so that the data comes back exactly as it went in (integers and reals apart, timestamps,
// null, field order) and SQL can still look into it by field name.
//
// A value is an object with one key naming its type: {"null": true}, {"boolean": b}, {"integer": n},
// {"real": "<shortest round-trip text>"} (text, so NaN, infinities and -0 survive), {"text": "..."},
// {"timestamp": {"seconds": s, "nanoseconds": n}}, {"list": [values]}, {"map": {name: value}}.
// Within a map (the document's data itself is one, without the "map" key) each value also carries
// "at", its place in the map's field order.
nlohmann::json postgresValueJson(const DocumentValue& value);
QByteArray encodePostgresDocument(const DocumentMap& data);
// Text as a JSON string.
QByteArray postgresJsonText(const QString& text);

// None when the text is not a document of this form.
std::optional<DocumentMap> decodePostgresDocument(QByteArrayView text);

} // namespace morvik
