#include "app/features/academics/data/academics_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> academicsAccessRules() {
    // The school's calendars show them to everyone.
    return {schoolRow(collections::terms, everyMember, {AppPermission::dashboardAdminView}),
            schoolRow(collections::exams, everyMember, {AppPermission::dashboardAdminView})};
}

} // namespace morvik
