#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school settings a new tenant is provisioned with.
std::vector<TenantAccessRule> schoolSettingsAccessRules();
// The tenant administration records: tenants, branches, branding, domains, usage, role templates,
// onboarding and the bootstrap record.
std::vector<TenantAccessRule> saasAccessRules();

} // namespace morvik
