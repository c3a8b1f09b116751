#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's stores, kept under the school's document, and its fixed-asset register.
std::vector<TenantAccessRule> inventoryAccessRules();

} // namespace morvik
