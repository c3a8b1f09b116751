#include "app/features/reports/data/reports_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

// Read by those the reports area admits; nothing in the application writes them, so only the platform may.
std::vector<TenantAccessRule> reportsAccessRules() {
    using P = AppPermission;
    return {platformRow(collections::reports, {P::analyticsView, P::dashboardAdminView, P::platformManage})};
}

} // namespace morvik
