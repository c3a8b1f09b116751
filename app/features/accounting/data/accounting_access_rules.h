#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The ledger's accounts and journal entries and the single-entry income and expense book.
std::vector<TenantAccessRule> accountingAccessRules();

} // namespace morvik
