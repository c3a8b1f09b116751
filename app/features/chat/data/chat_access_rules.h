#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The chat rooms and their messages: not a school's, read and written by a room's participants who
// hold `chatView`.
std::vector<TenantAccessRule> chatAccessRules();

} // namespace morvik
