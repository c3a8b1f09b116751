#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/helpdesk/domain/helpdesk_records.h"

#include <vector>

namespace morvik {

// The three registers of the school office, each the whole register of the school in effect.
class HelpdeskRepository {
public:
    virtual ~HelpdeskRepository() = default;

    virtual FailureOr<std::vector<Complaint>> getComplaints() = 0;
    virtual FailureOr<void> saveComplaint(const Complaint& complaint) = 0;
    virtual FailureOr<std::vector<ServiceRequest>> getServiceRequests() = 0;
    virtual FailureOr<void> saveServiceRequest(const ServiceRequest& request) = 0;
    virtual FailureOr<std::vector<Suggestion>> getSuggestions() = 0;
    virtual FailureOr<void> saveSuggestion(const Suggestion& suggestion) = 0;
};

} // namespace morvik
