/*
 * Keeps document records in the database and their files in storage, bounded by the session's
 * school. Lookups by id go through storedDocument, which hides documents of other schools, and
 * changes first pass mayChange. An upload stores the file on a worker thread and then writes the
 * record on the application's thread; a delete removes the file before the record. Listing,
 * deleting and toggling block the caller until the database answers.
 */
#include "app/features/documents/data/document_repository_impl.h"

#include "app/core/session/require_permission.h"
#include "app/features/documents/data/document_file_dto.h"
#include "morvik/platform/clock.h"
#include "app/features/documents/data/documents_collections.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/storage_folder_names.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace morvik {

namespace {

// Uploads write this field, the list filters by it and storedDocument compares it, so all three
// must use the same name.
const char* const documentSchoolField = "schoolId";
// How many documents one read of the list takes; the list reads page after page until the last.
constexpr int documentListPage = 200;

Failure documentNotFound() {
    return ServerFailure(QStringLiteral("Document not found"));
}

Failure fileStorageUnavailable() {
    return ServerFailure(QStringLiteral("File storage is not available"));
}

} // namespace

// Second half of an upload, run once the file transfer has ended. A failed transfer returns here
// before any record is written. The size comes from the storage's answer, not from the local file.
FailureOr<DocumentFile> DocumentUploadRecord::record(const PlatformResult<StorageMetadata>& stored) const {
    if (!stored) return failureOf(stored.error());
    const auto address = storage->downloadUrl(path);
    if (!address) return failureOf(address.error());
    DocumentFile file{.id = id,
                      .title = upload.title,
                      .category = upload.category,
                      .fileType = documentFileTypeOf(upload.fileName),
                      .sizeBytes = stored->size,
                      .uploadedAt = clock->now(),
                      .uploadedBy = upload.uploadedBy,
                      .isFavorite = false,
                      .downloadUrl = *address,
                      .storagePath = path,
                      .ownerId = upload.ownerId,
                      .documentKind = upload.documentKind};
    // The stored upload time is set by the server, while the returned record carries the local
    // clock's, so the two may differ slightly until the document is read again.
    DocumentMap data{{QString::fromLatin1(documentSchoolField), school},
                     {QStringLiteral("title"), file.title},
                     {QStringLiteral("category"), file.category},
                     {QStringLiteral("fileType"), file.fileType},
                     {QStringLiteral("sizeBytes"), file.sizeBytes},
                     {QStringLiteral("uploadedAt"), FieldValue::serverTimestamp()},
                     {QStringLiteral("uploadedBy"), file.uploadedBy},
                     {QStringLiteral("isFavorite"), false},
                     {QStringLiteral("downloadUrl"), *address},
                     {QStringLiteral("storagePath"), path}};
    // Absent optional values are left out instead of stored empty, so a later read finds them
    // missing and gives no value.
    if (file.ownerId) data.set(QStringLiteral("ownerId"), *file.ownerId);
    if (file.documentKind) data.set(QStringLiteral("documentKind"), *file.documentKind);
    if (auto written = database.collection(collections::documents).doc(id).set(data); !written)
        return failureOf(written.error());
    return file;
}

// `storage` may be null; uploads, and deletes of documents that have a file, are then refused. A
// running upload keeps plain pointers to the storage and the clock, so both must outlive it.
DocumentRepositoryImpl::DocumentRepositoryImpl(DocumentDatabase database, FileStorage* storage,
                                               RegisterAccessSources access, const Clock& clock, IdSource newId)
    : database_(std::move(database)), storage_(storage), access_(std::move(access)), clock_(clock),
      newId_(std::move(newId)) {}

// An empty text stands for "no school" in all the checks below.
QString DocumentRepositoryImpl::school() const {
    return access_.school().value_or(QString());
}

// Needs both the platform permission and no current school: a platform manager who has a school
// set is limited to that school like anyone else.
bool DocumentRepositoryImpl::reachesEverySchool() const {
    const std::optional<AppUser> user = access_.signedInUser();
    return school().isEmpty() && user && user->hasPermission(AppPermission::platformManage);
}

FailureOr<void> DocumentRepositoryImpl::mayChange() const {
    return requirePermission(access_.signedInUser(),
                             {AppPermission::dashboardAdminView, AppPermission::platformManage});
}

// Gives the document only if the session may see it. Another school's document and a missing one
// produce the same failure, so a caller cannot tell them apart.
FailureOr<DocumentSnapshot> DocumentRepositoryImpl::storedDocument(const QString& id) const {
    if (id.isEmpty()) return documentNotFound();
    const auto snapshot = database_.collection(collections::documents).doc(id).get();
    // The rules refuse a document of another school: to its caller it is not there.
    if (!snapshot && snapshot.error().code() == errorCodes::permissionDenied) return documentNotFound();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists()) return documentNotFound();
    const DocumentValue stored = snapshot->get(QString::fromLatin1(documentSchoolField));
    // The stored school must be a text equal to a non-empty session school. Without the emptiness
    // test, a session with no school would match a document whose school is stored as an empty
    // text.
    if (!reachesEverySchool() && !(stored.isText() && !school().isEmpty() && stored.toText() == school()))
        return documentNotFound();
    return *snapshot;
}

FailureOr<std::vector<DocumentFile>> DocumentRepositoryImpl::getDocuments(const DocumentQueryParams&) {
    const bool everySchool = reachesEverySchool();
    // A session without a school or platform reach gets an empty list, not a failure.
    if (school().isEmpty() && !everySchool) return std::vector<DocumentFile>{};
    Query query = database_.collection(collections::documents);
    if (!everySchool) query = query.whereEqualTo(QString::fromLatin1(documentSchoolField), school());
    // Pages in the order of the ids, which every document has (an upload time may be missing or stored as
    // text), then newest upload first.
    query = query.orderByDocumentId();
    // Taken once, so all documents without a readable upload time get the same moment and compare
    // as equal in the sort.
    const QDateTime now = clock_.now();
    std::vector<DocumentFile> documents;
    std::optional<DocumentSnapshot> last;
    for (;;) {
        // Each page starts after the last document of the one before; `last` is unset only for the
        // first page.
        const auto page = (last ? query.startAfter(*last) : query).limit(documentListPage).get();
        if (!page) return failureOf(page.error());
        for (const DocumentSnapshot& document : *page) {
            auto file = documentFileFromDocument(document, now);
            // One unreadable document fails the whole list.
            if (!file) return file.failure();
            documents.push_back(std::move(*file));
            last = document;
        }
        // A short page is the last one. With 450 documents the pages hold 200, 200 and 50; with
        // exactly 400, a third, empty page ends the loop.
        if (page->size() < documentListPage) break;
    }
    // Being stable, the sort leaves documents with equal upload times in id order, so the list
    // does not shuffle between reads.
    std::stable_sort(documents.begin(), documents.end(),
                     [](const DocumentFile& a, const DocumentFile& b) { return a.uploadedAt > b.uploadedAt; });
    return documents;
}

FailureOr<DocumentFile> DocumentRepositoryImpl::getDocumentById(const QString& id) {
    auto document = storedDocument(id);
    if (!document) return document.failure();
    return documentFileFromDocument(*document, clock_.now());
}

// All refusals are decided on the caller's thread before any transfer starts, and come back as
// finished futures, so callers handle them like a late failure.
QFuture<FailureOr<DocumentFile>> DocumentRepositoryImpl::uploadDocument(const DocumentUpload& upload) {
    const auto refused = [](Failure failure) { return QtFuture::makeReadyFuture(FailureOr<DocumentFile>(failure)); };
    if (auto allowed = mayChange(); !allowed) return refused(allowed.failure());
    if (!storage_) return refused(fileStorageUnavailable());
    const QFileInfo local(upload.localFile);
    // False for a missing path and for a folder as well.
    if (!local.isFile()) return refused(GenericFailure(QStringLiteral("Cannot read %1").arg(upload.fileName)));
    if (auto tooLarge = upload.limit.refusalOf(local.size())) return refused(GenericFailure(*tooLarge));
    // Created before the transfer because the id names both the storage folder and the document.
    // It also keeps two uploads of the same file name apart: school "s1", id "42" and "My
    // plan.pdf" end in s1/42/My_plan.pdf.
    const QString id = newId_();
    const QString schoolPart = school().isEmpty() ? QStringLiteral("platform") : school();
    const QString path = QStringLiteral("%1/%2/%3/%4")
                             .arg(storageFolders::documents, schoolPart, id, safeDocumentFileName(upload.fileName));
    StorageUploadMetadata metadata;
    metadata.contentType = upload.contentType.value_or(QStringLiteral("application/octet-stream"));
    metadata.customMetadata = {{QStringLiteral("title"), upload.title}, {QStringLiteral("category"), upload.category}};
    if (upload.documentKind) metadata.customMetadata[QStringLiteral("documentKind")] = *upload.documentKind;
    // Copied to a local so that the worker's lambda captures the pointer and not this repository.
    FileStorage* storage = storage_;
    // The metadata is written on the application's loop, whether or not the caller is still there, so a
    // stored file is never left without its document.
    return QtConcurrent::run(
               [storage, path, file = upload.localFile, metadata] { return storage->putFile(path, file, metadata); })
        .then(QCoreApplication::instance(),
              [written = DocumentUploadRecord{database_, storage, &clock_, school(), id, path, upload}](
                  const PlatformResult<StorageMetadata>& stored) { return written.record(stored); });
}

FailureOr<void> DocumentRepositoryImpl::deleteDocument(const QString& id) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    auto document = storedDocument(id);
    if (!document) return document.failure();
    const DocumentValue path = document->get(QStringLiteral("storagePath"));
    // The file goes first: a file that could not be removed keeps its metadata, so it is not lost from
    // sight while it still takes room (or holds what someone meant to delete).
    if (path.isText() && !path.toText().isEmpty()) {
        // Refuses instead of removing the record alone, which would leave the file without one.
        if (!storage_) return fileStorageUnavailable();
        const auto removed = storage_->remove(path.toText());
        // A file that is already gone counts as removed. A delete that failed at the record step
        // can thus be repeated and completed.
        if (!removed && removed.error().code() != storageErrorCodes::objectNotFound) return failureOf(removed.error());
    }
    if (auto removed = document->reference().remove(); !removed) return failureOf(removed.error());
    return {};
}

FailureOr<void> DocumentRepositoryImpl::toggleFavorite(const QString& id) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    auto document = storedDocument(id);
    if (!document) return document.failure();
    const DocumentValue favorite = document->get(QStringLiteral("isFavorite"));
    // A missing or null flag counts as not marked, so the first toggle sets it to true; a value of
    // another type is refused and left as it is.
    if (!favorite.isNull() && !favorite.isBool())
        return ServerFailure(QStringLiteral("\"isFavorite\" is not a boolean"));
    const bool marked = favorite.isBool() && favorite.toBool();
    if (auto written = document->reference().update({{QStringLiteral("isFavorite"), !marked}}); !written)
        return failureOf(written.error());
    return {};
}

} // namespace morvik
