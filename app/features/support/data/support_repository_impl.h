#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/support/domain/support_repository.h"

namespace morvik {

// The tickets in support_tickets and the questions in faqs of the school in effect, every one in the
// database's order (the parameters are not applied); nothing is read or written without a school in
// effect. A new ticket is written whole under its id with that school, for holders of supportView only.
class SupportRepositoryImpl final : public SupportRepository {
public:
    SupportRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<SupportTicket>> getTickets(const TicketQueryParams& params) override;
    FailureOr<void> createTicket(const SupportTicket& ticket) override;
    FailureOr<std::vector<FaqItem>> getFaqs() override;

private:
    CloudRegister<SupportTicket> tickets_;
    CloudRegister<FaqItem> faqs_;
};

} // namespace morvik
