#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The school's events.
std::vector<TenantAccessRule> eventsCalendarAccessRules();

} // namespace morvik
