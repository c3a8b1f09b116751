#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The admissions and the schools' admission numbers.
std::vector<TenantAccessRule> admissionAccessRules();

} // namespace morvik
