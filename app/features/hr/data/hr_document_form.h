#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/hr/domain/hr_document.h"

namespace morvik {

class Clock;
class DocumentSnapshot;

// The record of a document of hr_documents: no category "other", no owner type "employee", no "url" the
// "downloadUrl", a `createdAt` that is no timestamp the clock's now. A field of another type than its
// stored one fails the read.
FailureOr<HrDocument> hrDocumentFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);
// The stored form for a merge write; no `updatedAt`.
DocumentMap hrDocumentToDocument(const HrDocument& document);

} // namespace morvik
