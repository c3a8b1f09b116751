#include "app/features/parents/data/parent_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/parents/data/parent_dto.h"

#include "app/core/session/core_collections.h"

namespace morvik {

CollectionSpecs parentCollections() {
    using P = AppPermission;
    // A parent reads their own parent record: it names the students they may read. Fee collectors read
    // the parents their payment notices go to.
    CollectionSpec parents = backedUpCollection(
        registerRow(collections::parents, {P::parentView, P::parentManage, P::feesCollect}, {P::parentManage}));
    parents.recordCheck = decodedRecordCheck<Parent>(parentFromJson);
    return {parents};
}

} // namespace morvik
