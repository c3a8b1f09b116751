/*
 * Connects the support screens to the document database through a chain of providers. The
 * repository provider watches the database, and the two list providers watch the repository, so a
 * change at the bottom rebuilds what is above it. Writing goes the other way: createSupportTicket
 * reads the repository once and then invalidates the ticket list.
 */
#include "app/features/support/presentation/support_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/support/data/support_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<SupportRepository>> supportRepositoryProvider =
    Provider<std::shared_ptr<SupportRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<SupportRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // A missing database gives a null repository, not an error here; the code that uses
            // the repository tests for null and answers documentDatabaseUnavailable().
            if (!documents) return nullptr;
            return std::make_shared<SupportRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "supportRepositoryProvider");

const NotifierProvider<TicketQueryParamsNotifier> ticketQueryParamsProvider =
    NotifierProvider<TicketQueryParamsNotifier>::autoDispose("ticketQueryParamsProvider");

const FutureProvider<std::vector<SupportTicket>> ticketListProvider =
    FutureProvider<std::vector<SupportTicket>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<SupportTicket>> {
            // Watched before the early return below, so the list depends on its parameters even
            // while there is no repository.
            const TicketQueryParams params = ref.watch(ticketQueryParamsProvider);
            const std::shared_ptr<SupportRepository> repository = ref.watch(supportRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getTickets(params);
        },
        "ticketListProvider");

const FutureProvider<std::vector<FaqItem>> faqListProvider = FutureProvider<std::vector<FaqItem>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<FaqItem>> {
        const std::shared_ptr<SupportRepository> repository = ref.watch(supportRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getFaqs();
    },
    "faqListProvider");

FailureOr<void> createSupportTicket(ProviderContainer& container, const SupportTicket& ticket) {
    const std::shared_ptr<SupportRepository> repository = container.read(supportRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    if (FailureOr<void> written = repository->createTicket(ticket); !written) return written;
    // Reached only after a successful write: invalidating earlier could read the list again before
    // the ticket is in it.
    container.invalidate(ticketListProvider);
    return {};
}

} // namespace morvik
