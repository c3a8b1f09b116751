#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The timetables' periods and the academic calendar's events.
std::vector<TenantAccessRule> timetableCalendarAccessRules();

} // namespace morvik
