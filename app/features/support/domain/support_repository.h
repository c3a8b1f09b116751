#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/support/domain/support_records.h"

#include <vector>

namespace morvik {

// The support desk's two lists of the school in effect, and the tickets its users raise; a failure is a
// ServerFailure with the error's text.
class SupportRepository {
public:
    virtual ~SupportRepository() = default;

    virtual FailureOr<std::vector<SupportTicket>> getTickets(const TicketQueryParams& params) = 0;
    // Writes a new ticket of the school under its id.
    virtual FailureOr<void> createTicket(const SupportTicket& ticket) = 0;
    virtual FailureOr<std::vector<FaqItem>> getFaqs() = 0;
};

} // namespace morvik
