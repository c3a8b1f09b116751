/*
 * Builds one access row for each of the six transport collections, all with the same pair of
 * permission lists.
 */
#include "app/features/transport/data/transport_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> transportAccessRules() {
    using P = AppPermission;
    // The manage permission stands in the view list too, so the two lists overlap; a change to one
    // should be weighed against the other.
    const std::vector<AppPermission> view{P::transportView, P::transportManage};
    const std::vector<AppPermission> manage{P::transportManage};
    std::vector<TenantAccessRule> rows;
    for (const QString& collection :
         {collections::transportRoutes, collections::transportVehicles, collections::transportDrivers,
          collections::transportAssignments, collections::transportAssignmentHistory, collections::transportTripLogs})
        rows.push_back(schoolRow(collection, view, manage));
    return rows;
}

} // namespace morvik
