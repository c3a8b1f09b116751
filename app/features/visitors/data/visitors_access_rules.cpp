/*
 * Gives each of the three gate collections a school row with visitorsView and visitorsManage;
 * visitorsCollections() builds the same rows, so the two lists have to change together.
 */
#include "app/features/visitors/data/visitors_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> visitorsAccessRules() {
    using P = AppPermission;
    return {schoolRow(collections::visitorEntries, {P::visitorsView}, {P::visitorsManage}),
            schoolRow(collections::visitorGatePasses, {P::visitorsView}, {P::visitorsManage}),
            schoolRow(collections::visitorStaffExits, {P::visitorsView}, {P::visitorsManage})};
}

} // namespace morvik
