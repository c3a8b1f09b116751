/*
 * Describes the six transport collections, each as a backed-up collection with its access row, and
 * then makes one of them the source of a report.
 */
#include "app/features/transport/data/transport_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs transportCollections() {
    using P = AppPermission;
    const std::vector<AppPermission> view{P::transportView, P::transportManage};
    const std::vector<AppPermission> manage{P::transportManage};
    CollectionSpecs specs;
    // The routes must stay first in this list, because the report source set after the loop goes
    // to whichever collection is at the front.
    for (const QString& collection :
         {collections::transportRoutes, collections::transportVehicles, collections::transportDrivers,
          collections::transportAssignments, collections::transportAssignmentHistory, collections::transportTripLogs})
        specs.push_back(backedUpCollection(schoolRow(collection, view, manage)));
    // The "transport" report lists the routes as they are stored.
    specs.front().reportSource = CollectionReportSource{.key = QStringLiteral("transport")};
    return specs;
}

} // namespace morvik
