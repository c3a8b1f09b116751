#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The fee structures, ledgers, payments, receipts and their counters, concessions and late-fee markers.
std::vector<TenantAccessRule> feeAccessRules();

} // namespace morvik
