#include "app/features/communication/data/communication_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> communicationAccessRules() {
    using P = AppPermission;
    // Read by every member of the school; written by those who compose notices and run circulars.
    const std::vector<AppPermission> writers{P::communicationsView, P::communicationsManage};
    return {schoolRow(collections::notices, everyMember, writers),
            schoolRow(collections::noticeLifecycle, everyMember, writers)};
}

} // namespace morvik
