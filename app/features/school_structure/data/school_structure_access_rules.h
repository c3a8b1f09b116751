#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The schools' own records, which sign-in looks up by the school code.
std::vector<TenantAccessRule> schoolAccessRules();
// The school's structure: its academic years, classes, sections and subjects.
std::vector<TenantAccessRule> schoolStructureAccessRules();

} // namespace morvik
