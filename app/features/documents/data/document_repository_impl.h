#pragma once

#include "app/core/session/register_access.h"
#include "app/features/documents/domain/document_repository.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/file_storage.h"

#include <functional>

namespace morvik {

class Clock;
class DocumentSnapshot;
class FileStorage;

// What an upload writes once its file is stored: the document of the file, in `school`.
struct DocumentUploadRecord {
    DocumentDatabase database;
    FileStorage* storage;
    const Clock* clock;
    QString school;
    QString id;
    QString path;
    DocumentUpload upload;

    // The stored document, or why the file or its document was not stored.
    FailureOr<DocumentFile> record(const PlatformResult<StorageMetadata>& stored) const;
};

// The documents over the document database and file storage, in the school in effect: without one only
// the platform (the super administrator) reaches every school's documents, anyone else none. Uploads,
// deletions and favourite marks need the documents screens' permissions.
class DocumentRepositoryImpl final : public DocumentRepository {
public:
    using IdSource = std::function<QString()>;

    DocumentRepositoryImpl(DocumentDatabase database, FileStorage* storage, RegisterAccessSources access,
                           const Clock& clock, IdSource newId);

    FailureOr<std::vector<DocumentFile>> getDocuments(const DocumentQueryParams& params) override;
    FailureOr<DocumentFile> getDocumentById(const QString& id) override;
    QFuture<FailureOr<DocumentFile>> uploadDocument(const DocumentUpload& upload) override;
    FailureOr<void> deleteDocument(const QString& id) override;
    FailureOr<void> toggleFavorite(const QString& id) override;

private:
    QString school() const;
    bool reachesEverySchool() const;
    FailureOr<void> mayChange() const;
    // The stored document of the school in effect; "Document not found" when there is none.
    FailureOr<DocumentSnapshot> storedDocument(const QString& id) const;

    DocumentDatabase database_;
    FileStorage* storage_;
    RegisterAccessSources access_;
    const Clock& clock_;
    IdSource newId_;
};

} // namespace morvik
