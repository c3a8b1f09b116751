#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The teachers' register.
std::vector<TenantAccessRule> teacherAccessRules();

} // namespace morvik
