/*
 * Wires the helpdesk registers into the provider system. The repository provider builds a
 * HelpdeskRepositoryImpl from the document database and the register access, and three notifiers
 * each list one register of that repository. Saves go through the notifier, so that the list is
 * loaded again after the write.
 */
#include "app/features/helpdesk/presentation/helpdesk_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/helpdesk/data/helpdesk_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<HelpdeskRepository>> helpdeskRepositoryProvider =
    Provider<std::shared_ptr<HelpdeskRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<HelpdeskRepository> {
            // Watched, not just read, so a change of database builds the repository again;
            // watchRegisterAccess is given the same ref for the access side.
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            // The repository gets its own copy of the DocumentDatabase object, not the shared
            // pointer.
            return std::make_shared<HelpdeskRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "helpdeskRepositoryProvider");

// The member function pointer is what ties this notifier to complaints; the base class does the
// loading.
ComplaintsNotifier::ComplaintsNotifier()
    : RegisterListNotifier(helpdeskRepositoryProvider, &HelpdeskRepository::getComplaints) {}

FailureOr<void> ComplaintsNotifier::saveComplaint(const Complaint& complaint) {
    // The lambda holds the caller's complaint by reference, so it must run before this call
    // returns and must not be stored for later.
    return saveThenReload([&complaint](HelpdeskRepository& repository) { return repository.saveComplaint(complaint); });
}

const NotifierProvider<ComplaintsNotifier> complaintsProvider =
    NotifierProvider<ComplaintsNotifier>::autoDispose("complaintsProvider");

ServiceRequestsNotifier::ServiceRequestsNotifier()
    : RegisterListNotifier(helpdeskRepositoryProvider, &HelpdeskRepository::getServiceRequests) {}

FailureOr<void> ServiceRequestsNotifier::saveServiceRequest(const ServiceRequest& request) {
    return saveThenReload(
        [&request](HelpdeskRepository& repository) { return repository.saveServiceRequest(request); });
}

const NotifierProvider<ServiceRequestsNotifier> serviceRequestsProvider =
    NotifierProvider<ServiceRequestsNotifier>::autoDispose("serviceRequestsProvider");

SuggestionsNotifier::SuggestionsNotifier()
    : RegisterListNotifier(helpdeskRepositoryProvider, &HelpdeskRepository::getSuggestions) {}

FailureOr<void> SuggestionsNotifier::saveSuggestion(const Suggestion& suggestion) {
    return saveThenReload(
        [&suggestion](HelpdeskRepository& repository) { return repository.saveSuggestion(suggestion); });
}

const NotifierProvider<SuggestionsNotifier> suggestionsProvider =
    NotifierProvider<SuggestionsNotifier>::autoDispose("suggestionsProvider");

} // namespace morvik
