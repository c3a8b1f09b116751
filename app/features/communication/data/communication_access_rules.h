#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's notices and their lifecycles, the outbound queue and the delivery log.
std::vector<TenantAccessRule> communicationAccessRules();

} // namespace morvik
