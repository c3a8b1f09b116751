/*
 * Converts stored documents into DocumentFile records and derives the file-name parts an upload
 * needs. Reading is strict about field types except for the upload time, which falls back to the
 * caller's `now`.
 */
#include "app/features/documents/data/document_file_dto.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Looks at the raw value instead of going through the strict reader, so an upload time of an
// unexpected type does not fail the whole document. Timestamps are converted to local time.
QDateTime documentUploadTime(const DocumentMap& data, const QDateTime& now) {
    const DocumentValue* value = data.find(QStringLiteral("uploadedAt"));
    if (!value) return now;
    if (value->isTimestamp()) return value->toTimestamp().toDateTime().toLocalTime();
    if (value->isText()) return parseIsoDateTime(value->toText()).value_or(now);
    return now;
}

// Ranges are spelled out because QChar's own letter and digit tests also accept characters outside
// ASCII.
bool isSafeFileNameUnit(QChar unit) {
    const char16_t code = unit.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9') ||
           code == u'_' || code == u'.' || code == u'-';
}

} // namespace

FailureOr<DocumentFile> documentFileFromDocument(const DocumentSnapshot& document, const QDateTime& now) {
    const DocumentMap& data = document.data();
    DocumentFieldReader reader(data, FieldReadMode::strict);
    DocumentFile file;
    file.id = document.id();
    file.title = reader.text("title", QStringLiteral("Untitled"));
    file.category = reader.text("category", QStringLiteral("General"));
    file.fileType = reader.text("fileType", QStringLiteral("File"));
    file.sizeBytes = reader.integer("sizeBytes", 0, RealNumbers::cutToWhole);
    file.uploadedAt = documentUploadTime(data, now);
    file.uploadedBy = reader.text("uploadedBy");
    file.isFavorite = reader.flag("isFavorite");
    file.downloadUrl = reader.optionalText("downloadUrl");
    file.storagePath = reader.optionalText("storagePath");
    file.ownerId = reader.optionalText("ownerId");
    file.documentKind = reader.optionalText("documentKind");
    // The reader gathers type errors during the reads above; only here do they turn the record
    // into a failure.
    return reader.result(std::move(file), serverWrongFieldFailure);
}

// Replaces unit by unit, so the length stays the same: "März 1.pdf" gives "M_rz_1.pdf", and a
// character stored as a surrogate pair becomes two underscores. A slash is replaced too, which
// keeps the result one path segment.
QString safeDocumentFileName(const QString& fileName) {
    QString safe = fileName;
    for (QChar& unit : safe)
        if (!isSafeFileNameUnit(unit)) unit = QLatin1Char('_');
    return safe;
}

// Only the last ending counts, so "scan.pdf.png" is an image.
QString documentFileTypeOf(const QString& fileName) {
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".pdf"))) return QStringLiteral("PDF");
    if (name.endsWith(QLatin1String(".doc")) || name.endsWith(QLatin1String(".docx"))) return QStringLiteral("DOCX");
    for (const char* ending : {".png", ".jpg", ".jpeg", ".webp"})
        if (name.endsWith(QLatin1String(ending))) return QStringLiteral("Image");
    return QStringLiteral("File");
}

} // namespace morvik
