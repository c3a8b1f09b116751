#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <string>

namespace morvik {

// The compact text of documentMapToJson(map).dump() (timestamps in their tagged form), appended to `text`
// without building the JSON tree first: for writers of many documents, such as a backup file.
void appendDocumentMapJsonText(std::string& text, const DocumentMap& map);
// The compact text of one text as a JSON string, as DocumentJson(value.toStdString()).dump() gives it.
void appendJsonStringText(std::string& text, const QString& value);

} // namespace morvik
