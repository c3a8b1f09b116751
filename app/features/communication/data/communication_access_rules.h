#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's notices and their lifecycles.
std::vector<TenantAccessRule> communicationAccessRules();

} // namespace morvik
