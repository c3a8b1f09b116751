#pragma once

#include "morvik/platform/document_database_backend.h"
#include "morvik/platform/platform_result.h"

#include <QtCore/QStringList>

#include <optional>

namespace morvik::documentvalidation {

// Checks of what reaches the document database from outside, before any backend sees it. Each gives
// the "invalid-argument" error of the first problem found, or nothing.

// One id or collection name: not empty, no "/", not "." or "..", not reserved ("__x__"), valid text,
// at most maxDocumentIdBytes of UTF-8.
std::optional<PlatformError> checkSegment(const QString& segment, const QString& what);

// A whole path: a collection path has an odd number of segments, a document path an even one.
std::optional<PlatformError> splitPath(const QString& path, bool isDocument, QStringList& segments);

// A dotted field path ("address.city"): every segment a valid field name.
std::optional<PlatformError> checkFieldPath(const QString& fieldPath);

// The data of a write of this kind: field names, nesting depth, timestamps in range, the size limit,
// and special values only where they can apply (none in lists, field removal only in merges and
// updates, and in an update only as a whole field's value).
std::optional<PlatformError> checkWriteData(const DocumentMap& data, DocumentWrite::Kind kind);

PlatformError invalidArgument(const QString& detail);

} // namespace morvik::documentvalidation
