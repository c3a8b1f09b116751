#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/helpdesk/domain/helpdesk_repository.h"

namespace morvik {

// The office registers over helpdesk_complaints, helpdesk_service_requests and helpdesk_suggestions: each
// list is the school in effect's whole register (nothing is read without a school in effect), and a save
// writes the record whole under its id with that school, for holders of supportManage only.
class HelpdeskRepositoryImpl final : public HelpdeskRepository {
public:
    HelpdeskRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Complaint>> getComplaints() override;
    FailureOr<void> saveComplaint(const Complaint& complaint) override;
    FailureOr<std::vector<ServiceRequest>> getServiceRequests() override;
    FailureOr<void> saveServiceRequest(const ServiceRequest& request) override;
    FailureOr<std::vector<Suggestion>> getSuggestions() override;
    FailureOr<void> saveSuggestion(const Suggestion& suggestion) override;

private:
    CloudRegister<Complaint> complaints_;
    CloudRegister<ServiceRequest> serviceRequests_;
    CloudRegister<Suggestion> suggestions_;
};

} // namespace morvik
