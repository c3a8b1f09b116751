#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's stored report summaries.
std::vector<TenantAccessRule> reportsAccessRules();

} // namespace morvik
