#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QStringList>

#include <string>

#include "morvik/platform/document_value.h"

namespace morvik {

struct LocalRowLayout;

// Turns cloud values into the plain JSON that local rows hold, and rows back into the form records
// are built from.
class EntityJsonCodec {
public:
    // The same fields with their values as plain JSON: a cloud timestamp becomes its moment in local
    // time as ISO-8601 text (microseconds when there are any), maps and lists recursively, every other
    // value unchanged. A special write value (server time, increment, ...) keeps its tagged form.
    static Json normalize(const DocumentMap& object);
    static Json normalizeValue(const DocumentValue& value);
    // The compact text of normalize(object).dump(), written without building the JSON tree; with
    // `layout`, where its fields lie is noted there as they are written.
    static std::string normalizedText(const DocumentMap& object, LocalRowLayout* layout = nullptr);
    // A stored document as its record's JSON form: its fields normalised, with `id` set to the document
    // id (over any stored `id`).
    static Json recordForm(const QString& documentId, const DocumentMap& data);
    // The same where only the top-level `timeFields` turn from timestamps into ISO-8601 text: a timestamp
    // elsewhere keeps its plain JSON form, so a record that wants text there fails to read it.
    static Json recordForm(const QString& documentId, const DocumentMap& data, const QStringList& timeFields);

    // The local ISO-8601 text of a timestamp.
    static Json timestampText(const Timestamp& timestamp);

    // The record form of a stored row: its object `payload` with `id` set to the row's id (the
    // payload's own id when the row has none), or else the row itself.
    static Json domainMap(const Json& row);
};

} // namespace morvik
