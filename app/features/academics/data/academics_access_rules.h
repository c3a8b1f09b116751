#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The academic calendar's terms and exam periods.
std::vector<TenantAccessRule> academicsAccessRules();

} // namespace morvik
