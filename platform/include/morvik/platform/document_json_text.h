#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <functional>
#include <string>

namespace morvik {

// Appends a timestamp's JSON text, as a TimestampToJson of documentMapToJson would give it dumped.
using TimestampJsonTextAppender = std::function<void(std::string& text, const Timestamp& timestamp)>;

// The compact text of documentMapToJson(map).dump() (timestamps in their tagged form unless
// `appendTimestamp` writes them), appended to `text` without building the JSON tree first: for writers
// of many documents, such as a backup file or a download.
void appendDocumentMapJsonText(std::string& text, const DocumentMap& map,
                               const TimestampJsonTextAppender& appendTimestamp = {});
// The compact text of documentValueToJson(value).dump(), with timestamps as appendDocumentMapJsonText
// writes them, appended to `text`.
void appendDocumentValueJsonText(std::string& text, const DocumentValue& value,
                                 const TimestampJsonTextAppender& appendTimestamp = {});
// The compact text of one text as a JSON string, as DocumentJson(value.toStdString()).dump() gives it.
void appendJsonStringText(std::string& text, const QString& value);

} // namespace morvik
