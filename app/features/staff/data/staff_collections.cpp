#include "app/features/staff/data/staff_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/staff/data/staff_dto.h"

namespace morvik {

CollectionSpecs staffCollections() {
    using P = AppPermission;
    // Read by those who see or manage staff and by the library desk, which lends to staff; written by those
    // who manage it.
    CollectionSpec staff = backedUpCollection(
        schoolRow(collections::staff, {P::staffView, P::staffManage, P::libraryIssue}, {P::staffManage}));
    staff.recordCheck = decodedRecordCheck<Staff>(staffFromJson);
    return {staff};
}

} // namespace morvik
