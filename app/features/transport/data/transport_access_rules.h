#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's routes, vehicles, drivers, assignments, assignment history and trip logs.
std::vector<TenantAccessRule> transportAccessRules();

} // namespace morvik
