#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/support/domain/support_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The support lists of the school in effect for the signed-in user, built again when either changes.
// Null without a document database.
extern const Provider<std::shared_ptr<SupportRepository>> supportRepositoryProvider;

// The ticket list's parameters: the defaults, which nothing changes.
class TicketQueryParamsNotifier final : public Notifier<TicketQueryParams> {
protected:
    TicketQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<TicketQueryParamsNotifier> ticketQueryParamsProvider;

// A failure of the repository is the provider's error.
extern const FutureProvider<std::vector<SupportTicket>> ticketListProvider;
extern const FutureProvider<std::vector<FaqItem>> faqListProvider;

// Writes a new ticket of the school, then has the ticket list read again; nothing is read again when
// the write fails.
FailureOr<void> createSupportTicket(ProviderContainer& container, const SupportTicket& ticket);

} // namespace morvik
