#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/facilities/domain/facility_repository.h"

namespace morvik {

// The transport_routes, hostel_rooms and visitor_logs of the school in effect, every one in the
// database's order (the parameters are not applied); nothing is read without a school in effect.
class FacilityRepositoryImpl final : public FacilityRepository {
public:
    FacilityRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<facilities::TransportRoute>> getTransportRoutes(const FacilityQueryParams& params) override;
    FailureOr<std::vector<HostelRoom>> getHostelRooms(const FacilityQueryParams& params) override;
    FailureOr<std::vector<VisitorLog>> getVisitorLogs(const FacilityQueryParams& params) override;

private:
    CloudRegister<facilities::TransportRoute> routes_;
    CloudRegister<HostelRoom> rooms_;
    CloudRegister<VisitorLog> visitorLogs_;
};

} // namespace morvik
