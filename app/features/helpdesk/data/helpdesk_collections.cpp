/*
 * Describes the three helpdesk registers as collections, each an access row wrapped by
 * backedUpCollection. A register added here needs that wrapper too if it is to be treated like the
 * others, and the reader list is shared by all three.
 */
#include "app/features/helpdesk/data/helpdesk_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs helpdeskCollections() {
    using P = AppPermission;
    // Read by those the helpdesk's routes admit.
    const std::vector<AppPermission> readers{P::supportView, P::dashboardAdminView};
    return {backedUpCollection(schoolRow(collections::helpdeskComplaints, readers, {P::supportManage})),
            backedUpCollection(schoolRow(collections::helpdeskServiceRequests, readers, {P::supportManage})),
            backedUpCollection(schoolRow(collections::helpdeskSuggestions, readers, {P::supportManage}))};
}

} // namespace morvik
