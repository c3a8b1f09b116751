#pragma once

#include "app/features/documents/domain/document_upload_limit.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// One uploaded file of a school: its metadata document in `documents`, the bytes in file storage.
struct DocumentFile {
    QString id;
    QString title;
    QString category;
    QString fileType; // "PDF", "DOCX", "Image" or "File"
    qint64 sizeBytes = 0;
    QDateTime uploadedAt;
    QString uploadedBy;
    bool isFavorite = false;
    std::optional<QString> downloadUrl{};
    std::optional<QString> storagePath{};
    std::optional<QString> ownerId{};
    std::optional<QString> documentKind{};

    bool operator==(const DocumentFile&) const = default;
};

// What a listing is asked for; the listing applies none of it (the list screen filters).
struct DocumentQueryParams {
    std::optional<QString> searchQuery{};
    std::optional<QString> category{};
    std::optional<bool> favoritesOnly{};

    bool operator==(const DocumentQueryParams&) const = default;
};

// A local file to store with its metadata, refused when it is larger than `limit`.
struct DocumentUpload {
    QString localFile;
    DocumentUploadLimit limit{};
    QString fileName;
    QString title;
    QString category;
    std::optional<QString> documentKind{};
    std::optional<QString> ownerId{};
    std::optional<QString> contentType{};
    QString uploadedBy;
};

} // namespace morvik
