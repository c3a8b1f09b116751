/*
 * Stores employee documents for the school in effect and reads them back as a live list. An upload
 * runs through permission and ownership checks, then puts the bytes in file storage, saves a
 * record with the file's URL and path, and links that URL to the employee. The steps build on each
 * other: the record needs the URL, and the URL needs the stored file. Verification marks a saved
 * record, and the watch delivers the records of the same collection, newest first.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/session/require_permission.h"
#include "app/core/utils/uuid.h"
#include "app/features/hr/data/hr_document_form.h"
#include "app/features/hr/domain/hr_access.h"
#include "app/features/hr/domain/hr_document.h"
#include "app/features/hr/domain/hr_document_files.h"

#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"
#include "morvik/platform/file_storage.h"

namespace morvik {

namespace {

// Caps each snapshot of watchDocuments; because the query sorts newest first, it is the oldest
// records that drop out.
constexpr qint64 newestHrDocuments = 100;

} // namespace

// Decides whether a file may be stored under this owner. A slash is refused because an id such as
// "a/b" would add a level to the object path.
FailureOr<void> HrRepository::requireUploadOwner(const QString& school, const QString& employeeId) const {
    const Failure refused = ServerFailure(QStringLiteral("Not an employee of this school: ") + employeeId);
    // The employee is one segment of the object path.
    if (employeeId.isEmpty() || employeeId.contains(QLatin1Char('/'))) return refused;
    const auto stored = database_.collection(collections::hrEmployees).doc(employeeId).get();
    // A failed read refuses as well, so an upload never goes on with an unchecked owner.
    if (!stored) return refused;
    // An owner without an employee record ("general") is the school's own; the link to it fails later.
    const DocumentValue owner = stored->get(QStringLiteral("schoolId"));
    // Only an existing record can contradict the school: a `schoolId` that is missing, not text or
    // different refuses, while an id without a record passes.
    if (stored->exists() && !(owner.isText() && owner.toText() == school)) return refused;
    return {};
}

// Returns what saveDocument returns for the new record. The argument checks come first as they
// need no read, and nothing is written until permission, school, owner and storage have all been
// settled.
FailureOr<QString> HrRepository::uploadEmployeeDocument(const QString& schoolId, const QString& employeeId,
                                                        const QString& title, const QString& category,
                                                        const QString& fileName, const QString& uploadedBy,
                                                        const QByteArray& bytes) {
    if (title.trimmed().isEmpty()) return ServerFailure(QStringLiteral("Document title is required"));
    if (bytes.isEmpty()) return ServerFailure(QStringLiteral("Empty file"));
    const std::optional<AppUser> user = options_.access.signedInUser();
    if (auto allowed = requireHrWrite(user, HrArea::documents); !allowed) return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    // Files land under the school in effect only.
    if (!schoolId.isEmpty() && schoolId != *school)
        return ServerFailure(QStringLiteral("Not the school in effect: ") + schoolId);
    if (auto owner = requireUploadOwner(*school, employeeId); !owner) return owner.failure();
    if (!options_.storage) return ServerFailure(QStringLiteral("File storage is not available"));

    // The new UUID keeps two uploads of the same file name for one employee from asking for the
    // same path.
    const QString path = hrDocumentObjectPath(*school, employeeId, newUuidV4(), fileName);
    if (auto put = options_.storage->putData(path, bytes, {.contentType = hrDocumentContentType(fileName)}); !put)
        return ServerFailure(put.error().message());
    const PlatformResult<QString> url = options_.storage->downloadUrl(path);
    if (!url) return ServerFailure(url.error().message());

    HrDocument document;
    // Taken from the school in effect rather than the argument, which may be empty.
    document.schoolId = *school;
    document.title = title.trimmed();
    document.category = category;
    document.ownerType = QStringLiteral("employee");
    document.ownerId = employeeId;
    document.createdAt = clock_.now();
    document.url = *url;
    document.storagePath = path;
    document.meta = uploadedFileMeta(fileName, bytes.size(), uploadedBy);
    // Saved before the employee is linked, so that a link never points at a file that has no
    // record.
    const FailureOr<QString> saved = saveDocument(document);
    if (!saved) return saved;
    // What was stored stays when the link fails, as the record points at the file.
    if (auto linked = database_.collection(collections::hrEmployees)
                          .doc(employeeId)
                          .update({{"documentUrls", FieldValue::arrayUnion({*url})},
                                   {"updatedAt", FieldValue::serverTimestamp()}});
        !linked)
        return ServerFailure(linked.error().message());
    // The mirror is written last, from what the server already holds. An error from here therefore
    // does not mean that the upload left nothing behind.
    if (cache_)
        if (auto mirrored = cache_->putDocument(document, *saved); !mirrored) return mirrored.failure();
    log(QStringLiteral("document.upload"),
        QStringLiteral("Document %1 for employee %2").arg(document.title, employeeId));
    return saved;
}

// `user` is dereferenced for `verifiedBy` only after the permission check has let it through, so
// that check has to stay ahead of the update.
FailureOr<void> HrRepository::verifyDocument(const QString& id) {
    const std::optional<AppUser> user = options_.access.signedInUser();
    if (auto allowed = requirePermission(user, AppPermission::hrDocumentsManage); !allowed) return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    const auto verified =
        database_.collection(collections::hrDocuments)
            .doc(id)
            .update({{"verified", true}, {"verifiedBy", user->uid}, {"verifiedAt", FieldValue::serverTimestamp()}});
    if (!verified) return ServerFailure(verified.error().message());
    return {};
}

// Without a school the listener gets the failure at once, before this method returns, and the
// caller receives an empty subscription.
Subscription HrRepository::watchDocuments(HrListener<std::vector<HrDocument>> listener,
                                          const std::optional<QString>& ownerId) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    Query query = database_.collection(collections::hrDocuments).whereEqualTo(QStringLiteral("schoolId"), *school);
    // No owner means the documents of the whole school; an owner that is given narrows the list,
    // even when its text is empty.
    if (ownerId) query = query.whereEqualTo(QStringLiteral("ownerId"), *ownerId);
    return query.orderBy(QStringLiteral("createdAt"), Query::Direction::descending)
        .limit(newestHrDocuments)
        .addSnapshotListener(
            [listener = std::move(listener), &clock = clock_](const PlatformResult<QuerySnapshot>& snapshot) {
                if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
                std::vector<HrDocument> documents;
                documents.reserve(static_cast<size_t>(snapshot->size()));
                for (const DocumentSnapshot& stored : *snapshot) {
                    FailureOr<HrDocument> document = hrDocumentFromDocument(stored, clock);
                    // One unreadable document fails the whole snapshot, so the listener gets
                    // either a complete list or a failure, never a shortened list.
                    if (!document) return listener(document.failure());
                    documents.push_back(std::move(*document));
                }
                listener(std::move(documents));
            });
}

} // namespace morvik
