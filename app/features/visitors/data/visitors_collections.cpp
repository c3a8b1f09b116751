/*
 * Wraps a school row for each gate collection in backedUpCollection(), with the same collections
 * and permissions as visitorsAccessRules(); a collection added to one list is not picked up by the
 * other.
 */
#include "app/features/visitors/data/visitors_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs visitorsCollections() {
    using P = AppPermission;
    return {backedUpCollection(schoolRow(collections::visitorEntries, {P::visitorsView}, {P::visitorsManage})),
            backedUpCollection(schoolRow(collections::visitorGatePasses, {P::visitorsView}, {P::visitorsManage})),
            backedUpCollection(schoolRow(collections::visitorStaffExits, {P::visitorsView}, {P::visitorsManage}))};
}

} // namespace morvik
