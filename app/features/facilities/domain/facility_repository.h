#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/facilities/domain/facility_records.h"

#include <vector>

namespace morvik {

// The three read-only facilities lists of the school in effect; a failure is a ServerFailure with the
// error's text.
class FacilityRepository {
public:
    virtual ~FacilityRepository() = default;

    virtual FailureOr<std::vector<facilities::TransportRoute>>
    getTransportRoutes(const FacilityQueryParams& params) = 0;
    virtual FailureOr<std::vector<HostelRoom>> getHostelRooms(const FacilityQueryParams& params) = 0;
    virtual FailureOr<std::vector<VisitorLog>> getVisitorLogs(const FacilityQueryParams& params) = 0;
};

} // namespace morvik
