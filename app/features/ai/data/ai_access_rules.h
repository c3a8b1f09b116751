#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The AI settings (a school's document named by its id), the usage events, the prompt library, the
// Zerevo ZAZ conversations (their users' own) and the assistant chat's conversations (their school's).
std::vector<TenantAccessRule> aiAccessRules();

} // namespace morvik
