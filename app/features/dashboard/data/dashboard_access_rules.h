#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The dashboards' summaries (each school's figures and events, the platform's figures and events) and the
// transport maintenance that the executive analytics samples.
std::vector<TenantAccessRule> dashboardAccessRules();

} // namespace morvik
