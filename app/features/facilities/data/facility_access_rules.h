#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The transport routes, hostel rooms and visitor log of the facilities lists.
std::vector<TenantAccessRule> facilityAccessRules();

} // namespace morvik
