#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The students' register.
std::vector<TenantAccessRule> studentAccessRules();
// The student lifecycle's records: session state, teacher assignments, profile extensions, status
// history, transfers, promotion runs, transfer certificate numbers and the admission steps' history.
std::vector<TenantAccessRule> studentLifecycleAccessRules();

} // namespace morvik
