/*
 * Gives the access rows of the three helpdesk registers: complaints, service requests and
 * suggestions. They share one reader list, so a change to it reaches all three, while
 * supportManage is passed separately for each.
 */
#include "app/features/helpdesk/data/helpdesk_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> helpdeskAccessRules() {
    using P = AppPermission;
    // Read by those the helpdesk's routes admit.
    const std::vector<AppPermission> readers{P::supportView, P::dashboardAdminView};
    return {schoolRow(collections::helpdeskComplaints, readers, {P::supportManage}),
            schoolRow(collections::helpdeskServiceRequests, readers, {P::supportManage}),
            schoolRow(collections::helpdeskSuggestions, readers, {P::supportManage})};
}

} // namespace morvik
