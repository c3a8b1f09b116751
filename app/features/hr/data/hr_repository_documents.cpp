/*
 * Stores the record of an HR document under the repository's school, mirrors it to the local cache
 * when there is one, and logs the upload last, so an entry follows only a save whose earlier steps
 * succeeded.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/features/hr/data/hr_document_form.h"
#include "app/features/hr/domain/hr_access.h"

#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

namespace morvik {

FailureOr<QString> HrRepository::saveDocument(const HrDocument& document) {
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), HrArea::documents); !allowed)
        return allowed.failure();
    HrDocument stored = document;
    stored.schoolId = *school;
    if (!stored.createdAt.isValid()) stored.createdAt = clock_.now();
    const CollectionReference documents = database_.collection(collections::hrDocuments);
    const DocumentReference reference = stored.id.isEmpty() ? documents.doc() : documents.doc(stored.id);
    if (auto written = reference.set(hrDocumentToDocument(stored), SetOptions::merged()); !written)
        return ServerFailure(written.error().message());
    // The copy is keyed by the reference's id, because stored.id is still empty for a new
    // document. A failed copy is returned as a failure although the cloud write stands.
    if (cache_)
        if (auto mirrored = cache_->putDocument(stored, reference.id()); !mirrored) return mirrored.failure();
    log(QStringLiteral("document.upload"),
        QStringLiteral("Document %1 (%2) owner=%3").arg(stored.title, stored.category, stored.ownerId));
    return reference.id();
}

} // namespace morvik
