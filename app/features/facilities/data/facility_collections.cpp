#include "app/features/facilities/data/facility_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs facilityCollections() {
    using P = AppPermission;
    // The transport routes are the transport feature's row; nothing of the school writes the hostel rooms
    // or the log.
    return {notBackedUpCollection(platformRow(collections::hostelRooms, {P::transportView})),
            notBackedUpCollection(platformRow(collections::visitorLogs, {P::visitorsView}))};
}

} // namespace morvik
