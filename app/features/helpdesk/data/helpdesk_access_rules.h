#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The office registers of the helpdesk.
std::vector<TenantAccessRule> helpdeskAccessRules();

} // namespace morvik
