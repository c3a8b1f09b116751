#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The outbound queue and the delivery log.
std::vector<TenantAccessRule> communicationAccessRules();

} // namespace morvik
