#pragma once

#include <nlohmann/json.hpp>

#include <QtCore/QString>

#include <optional>

namespace morvik {

// Rows, documents, payloads and settings keep their keys in insertion order.
// Never hold a map with many keys (a table, an index) as one Json: its inserts are linear.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& text) {
    return text.toStdString();
}
inline QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The text of a JSON value as people read it: strings without quotes, numbers in the system's
// number text, everything else as compact JSON.
QString jsonValueText(const Json& value);

// An optional text as JSON: the text, or null when there is none.
inline Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

} // namespace morvik
