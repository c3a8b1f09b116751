#include "app/features/support/data/support_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs supportCollections() {
    // Read by the desk's users; nothing of the school writes them.
    return {notBackedUpCollection(platformRow(collections::supportTickets, {AppPermission::supportView})),
            notBackedUpCollection(platformRow(collections::faqs, {AppPermission::supportView}))};
}

} // namespace morvik
