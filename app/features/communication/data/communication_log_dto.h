#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/communication_log.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The document of `communication_logs` (its id is the entry's; no "id" field): the names of the channel,
// category and status, the title and body, "createdAt" as a timestamp, the optional texts when set,
// "attempts" and "metadata".
DocumentMap communicationLogToDocument(const CommunicationLog& entry);
// Unknown channel and status names read `fcm` and `sent`; a missing "createdAt" reads `now`, a missing
// "attempts" 1. A field of another type fails the read.
FailureOr<CommunicationLog> communicationLogFromDocument(const DocumentSnapshot& document, const QDateTime& now);

} // namespace morvik
