#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/support/domain/support_records.h"

namespace morvik {

class DocumentSnapshot;

// Every key required; "createdAt" is ISO-8601 text.
FailureOr<SupportTicket> supportTicketFromJson(const Json& json);
Json supportTicketToJson(const SupportTicket& ticket);
FailureOr<FaqItem> faqItemFromJson(const Json& json);
Json faqItemToJson(const FaqItem& faq);

// The document id wins over a stored "id"; a "createdAt" stored as a timestamp is first turned into the
// ISO-8601 text of its local time.
FailureOr<SupportTicket> supportTicketFromDocument(const DocumentSnapshot& document);
FailureOr<FaqItem> faqItemFromDocument(const DocumentSnapshot& document);

} // namespace morvik
