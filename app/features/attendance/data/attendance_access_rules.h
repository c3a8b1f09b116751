#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The attendance records.
std::vector<TenantAccessRule> attendanceAccessRules();

} // namespace morvik
