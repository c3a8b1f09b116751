#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The homeworks and their submissions.
std::vector<TenantAccessRule> homeworkAccessRules();
// The forms of the paths of the files attached to homeworks and handed in with submissions.
std::vector<StorageAccessRule> homeworkStorageAccessRules();

} // namespace morvik
