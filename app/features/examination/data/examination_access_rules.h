#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The marks, examinations, their timetables, report cards and the marks locks.
std::vector<TenantAccessRule> examinationAccessRules();

} // namespace morvik
