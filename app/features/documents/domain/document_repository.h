#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/documents/domain/document_file.h"

#include <QtCore/QFuture>

#include <vector>

namespace morvik {

// The school's documents. A document of another school reads as missing ("Document not found").
class DocumentRepository {
public:
    virtual ~DocumentRepository() = default;

    // Every document of the school in effect (of every school for the platform without one), newest upload
    // first; read page by page.
    virtual FailureOr<std::vector<DocumentFile>> getDocuments(const DocumentQueryParams& params) = 0;
    virtual FailureOr<DocumentFile> getDocumentById(const QString& id) = 0;
    // The file is read and sent in pieces on a thread of its own, then its metadata is written on the
    // event loop, where the answer comes: a refusal of the file's size (nothing stored), of its storing,
    // or the stored document.
    virtual QFuture<FailureOr<DocumentFile>> uploadDocument(const DocumentUpload& upload) = 0;
    virtual FailureOr<void> deleteDocument(const QString& id) = 0;
    virtual FailureOr<void> toggleFavorite(const QString& id) = 0;
};

} // namespace morvik
