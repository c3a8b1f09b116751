#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The gate registers of the visitor desk.
std::vector<TenantAccessRule> visitorsAccessRules();

} // namespace morvik
