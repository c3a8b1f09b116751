#pragma once

#include "app/core/registers/register_list_notifier.h"
#include "app/features/helpdesk/domain/helpdesk_repository.h"

#include <memory>

namespace morvik {

// The office registers of the school in effect for the signed-in user, built again when either changes.
// Null without a document database.
extern const Provider<std::shared_ptr<HelpdeskRepository>> helpdeskRepositoryProvider;

class ComplaintsNotifier final : public RegisterListNotifier<HelpdeskRepository, Complaint> {
public:
    ComplaintsNotifier();
    FailureOr<void> saveComplaint(const Complaint& complaint);
};
extern const NotifierProvider<ComplaintsNotifier> complaintsProvider;

class ServiceRequestsNotifier final : public RegisterListNotifier<HelpdeskRepository, ServiceRequest> {
public:
    ServiceRequestsNotifier();
    FailureOr<void> saveServiceRequest(const ServiceRequest& request);
};
extern const NotifierProvider<ServiceRequestsNotifier> serviceRequestsProvider;

class SuggestionsNotifier final : public RegisterListNotifier<HelpdeskRepository, Suggestion> {
public:
    SuggestionsNotifier();
    FailureOr<void> saveSuggestion(const Suggestion& suggestion);
};
extern const NotifierProvider<SuggestionsNotifier> suggestionsProvider;

} // namespace morvik
