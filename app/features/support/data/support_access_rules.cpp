#include "app/features/support/data/support_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> supportAccessRules() {
    // Read by the desk's users; nothing of the school writes them.
    return {platformRow(collections::supportTickets, {AppPermission::supportView}),
            platformRow(collections::faqs, {AppPermission::supportView})};
}

} // namespace morvik
