#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The AI settings (a school's document named by its id), the usage events and the prompt library.
std::vector<TenantAccessRule> aiAccessRules();

} // namespace morvik
