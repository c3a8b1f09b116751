#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's catalogue, loans, renewals and reservations.
std::vector<TenantAccessRule> libraryAccessRules();

} // namespace morvik
