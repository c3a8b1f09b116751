#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/helpdesk/domain/helpdesk_records.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms of the office registers: every key written (an absent optional as null), required texts
// checked on reading, a missing or null status read as "Pending".
FailureOr<Complaint> complaintFromJson(const Json& json);
Json complaintToJson(const Complaint& complaint);
FailureOr<ServiceRequest> serviceRequestFromJson(const Json& json);
Json serviceRequestToJson(const ServiceRequest& request);
FailureOr<Suggestion> suggestionFromJson(const Json& json);
Json suggestionToJson(const Suggestion& suggestion);

// Read straight from the stored fields, the document id winning over a stored "id".
FailureOr<Complaint> complaintFromDocument(const DocumentSnapshot& document);
FailureOr<ServiceRequest> serviceRequestFromDocument(const DocumentSnapshot& document);
FailureOr<Suggestion> suggestionFromDocument(const DocumentSnapshot& document);
DocumentMap complaintToDocument(const Complaint& complaint);
DocumentMap serviceRequestToDocument(const ServiceRequest& request);
DocumentMap suggestionToDocument(const Suggestion& suggestion);

} // namespace morvik
