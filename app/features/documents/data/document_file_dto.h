#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/documents/domain/document_file.h"

class QDateTime;

namespace morvik {

class DocumentSnapshot;

// A stored document as a record: missing fields take their defaults ("Untitled", "General", "File"), an
// `uploadedAt` that is no timestamp nor ISO-8601 text reads as `now`, a real `sizeBytes` is cut to its
// whole part; a field of another type fails the read.
FailureOr<DocumentFile> documentFileFromDocument(const DocumentSnapshot& document, const QDateTime& now);

// The file name as a storage path segment: every UTF-16 unit other than an ASCII letter, digit, "_", "."
// or "-" becomes "_".
QString safeDocumentFileName(const QString& fileName);

// "PDF", "DOCX", "Image" or "File" by the ending of the lower-cased file name.
QString documentFileTypeOf(const QString& fileName);

} // namespace morvik
