#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// An employee document (hr_documents): a paper document described only, or a file uploaded to file
// storage.
struct HrDocument {
    QString id;
    QString schoolId;
    QString title;
    // A key of `hrDocumentCategories()`; any text is kept as read.
    QString category = QStringLiteral("other");
    QString ownerType = QStringLiteral("employee");
    // The owning employee's id, or "general" for a record added while the school had no employees.
    QString ownerId;
    std::optional<QString> url;
    std::optional<QString> storagePath;
    // Where the record came from: one of the three forms below.
    DocumentMap meta;
    QDateTime createdAt;
    bool verified = false;
    std::optional<QString> verifiedBy;
    std::optional<QDateTime> verifiedAt;

    // The live lists compare what they deliver.
    bool operator==(const HrDocument&) const = default;
};

// The category keys in the order the add dialog offers them.
const QStringList& hrDocumentCategories();

// The `meta` of an uploaded file ("uploadedBy" empty when nobody is signed in), of a record describing a
// paper document, and of a relieving letter the system issued.
DocumentMap uploadedFileMeta(const QString& fileName, qint64 sizeBytes, const QString& uploadedBy);
DocumentMap metadataOnlyMeta();
DocumentMap autoIssuedMeta();

} // namespace morvik
