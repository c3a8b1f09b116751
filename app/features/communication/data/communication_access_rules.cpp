#include "app/features/communication/data/communication_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> communicationAccessRules() {
    using P = AppPermission;
    // Read by every member of the school; written by those who compose notices and run circulars. Every
    // reader adds their own uid to a notice's read receipts, and changes nothing else of it.
    const std::vector<AppPermission> writers{P::communicationsView, P::communicationsManage};
    TenantAccessRule notices = schoolRow(collections::notices, everyMember, writers);
    notices.write = TenantWriteAccess::schoolOrOwnReceipt;
    notices.receiptField = QStringLiteral("readReceipts");
    return {notices, schoolRow(collections::noticeLifecycle, everyMember, writers)};
}

} // namespace morvik
