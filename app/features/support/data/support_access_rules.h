#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The support desk's tickets and questions.
std::vector<TenantAccessRule> supportAccessRules();

} // namespace morvik
