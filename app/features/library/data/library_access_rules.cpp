#include "app/features/library/data/library_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> libraryAccessRules() {
    using P = AppPermission;
    // The portals show the catalogue to every reader of their own loans; the desk keeps the circulation.
    const std::vector<AppPermission> desk{P::libraryIssue, P::libraryManage};
    return {schoolRow(collections::libraryBooks, {P::libraryViewOwn, P::libraryIssue, P::libraryManage}, desk),
            schoolRow(collections::libraryTransactions, desk, desk),
            schoolRow(collections::libraryRenewals, desk, desk),
            schoolRow(collections::libraryReservations, desk, desk)};
}

} // namespace morvik
