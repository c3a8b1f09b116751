#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The parents' register.
std::vector<TenantAccessRule> parentAccessRules();

} // namespace morvik
