#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The payment service's transactions and gateway settings.
std::vector<TenantAccessRule> paymentAccessRules();

} // namespace morvik
