#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/visitors/domain/visitor_records.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms of the gate registers: every key written (an absent optional as null), required texts
// checked on reading, a missing or null status read as its default. The document forms add nothing:
// the document id is the record's id and "schoolId" is the repository's to add.
FailureOr<VisitorEntry> visitorEntryFromJson(const Json& json);
Json visitorEntryToJson(const VisitorEntry& entry);
FailureOr<GatePass> gatePassFromJson(const Json& json);
Json gatePassToJson(const GatePass& pass);
FailureOr<StaffExit> staffExitFromJson(const Json& json);
Json staffExitToJson(const StaffExit& exit);

// Read straight from the stored fields, the document id winning over a stored "id".
FailureOr<VisitorEntry> visitorEntryFromDocument(const DocumentSnapshot& document);
FailureOr<GatePass> gatePassFromDocument(const DocumentSnapshot& document);
FailureOr<StaffExit> staffExitFromDocument(const DocumentSnapshot& document);
DocumentMap visitorEntryToDocument(const VisitorEntry& entry);
DocumentMap gatePassToDocument(const GatePass& pass);
DocumentMap staffExitToDocument(const StaffExit& exit);

} // namespace morvik
