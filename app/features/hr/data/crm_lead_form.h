#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/hr/domain/crm_lead.h"

#include "morvik/platform/document_value.h"

namespace morvik {

class Clock;
class DocumentSnapshot;

// The lead of a document of hr_crm_leads: an unknown source other, an unknown stage newLead, a follow-up
// that is no timestamp none, a `createdAt` that is no timestamp the clock's now. A field of another type
// than its stored one (a note that is no text) fails the read.
FailureOr<CrmLead> crmLeadFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);
// The stored form for a merge write, `updatedAt` the server's time; optional fields only when set.
DocumentMap crmLeadToDocument(const CrmLead& lead);

} // namespace morvik
