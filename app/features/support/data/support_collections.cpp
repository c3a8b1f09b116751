#include "app/features/support/data/support_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

namespace morvik {

CollectionSpecs supportCollections() {
    // Read by the desk's users, who raise tickets of their own school: they create a ticket and never
    // change nor remove one, theirs or another's. The questions are the platform's. A school's backup
    // holds neither: a restore would rewrite what no member may.
    TenantAccessRule tickets = schoolRow(collections::supportTickets, {AppPermission::supportView}, {});
    tickets.createPermissions = {appPermissionName(AppPermission::supportView)};
    return {notBackedUpCollection(tickets),
            notBackedUpCollection(platformRow(collections::faqs, {AppPermission::supportView}))};
}

} // namespace morvik
