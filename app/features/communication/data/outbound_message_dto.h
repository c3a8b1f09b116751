#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/outbound_message.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form, keys in the record's order: "id" when set, "channel", "category", "title", "body", then
// "schoolId", "userId", "recipientAddress", "recipientName", "audience" and "templateId" when set, then
// "variables", "data", "priority" and "maxRetries".
Json outboundMessageToJson(const OutboundMessage& message);
// Missing and null keys take the record's defaults and an unknown channel name reads `fcm`; variables
// become text and numbers are cut to whole ones. A key of another type fails the read.
FailureOr<OutboundMessage> outboundMessageFromJson(const Json& json);

// The document of `communication_queue` (its id is the item's): the message's JSON form, the status,
// the times as timestamps, and the message's school, channel and category again at the top, which the
// queue's queries use.
DocumentMap queuedMessageToDocument(const QueuedMessage& item);
// The message takes the document's id; an unknown status reads `queued` and a missing creation time
// reads `now`. The top-level copies of the message's fields are not read.
FailureOr<QueuedMessage> queuedMessageFromDocument(const DocumentSnapshot& document, const QDateTime& now);

} // namespace morvik
