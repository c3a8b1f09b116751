#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/facilities/domain/facility_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The facilities lists of the school in effect for the signed-in user, built again when either changes.
// Null without a document database.
extern const Provider<std::shared_ptr<FacilityRepository>> facilityRepositoryProvider;

// The lists' parameters: the defaults, which nothing changes.
class FacilityQueryParamsNotifier final : public Notifier<FacilityQueryParams> {
protected:
    FacilityQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<FacilityQueryParamsNotifier> facilityQueryParamsProvider;

// A failure of the repository is the provider's error.
extern const FutureProvider<std::vector<facilities::TransportRoute>> transportRouteListProvider;
extern const FutureProvider<std::vector<HostelRoom>> hostelRoomListProvider;
extern const FutureProvider<std::vector<VisitorLog>> visitorLogListProvider;

} // namespace morvik
