#include "app/features/communication/data/communication_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> communicationAccessRules() {
    using P = AppPermission;
    // Those who send messages queue, process and log them; an item or entry without a school is the
    // platform's.
    const std::vector<AppPermission> senders{P::communicationsView, P::communicationsManage};
    return {schoolRow(collections::communicationQueue, senders, senders),
            schoolRow(collections::communicationLogs, senders, senders)};
}

} // namespace morvik
