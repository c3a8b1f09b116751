#include "app/features/parents/data/parent_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs parentCollections() {
    using P = AppPermission;
    // A parent reads their own parent record: it names the students they may read. Fee collectors read
    // the parents their payment notices go to.
    return {backedUpCollection(
        registerRow(collections::parents, {P::parentView, P::parentManage, P::feesCollect}, {P::parentManage}))};
}

} // namespace morvik
