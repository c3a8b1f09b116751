#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The staff register.
std::vector<TenantAccessRule> staffAccessRules();

} // namespace morvik
