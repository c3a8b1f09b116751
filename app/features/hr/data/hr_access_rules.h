#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The rows of the HR collections, one per area of the HR access table.
std::vector<TenantAccessRule> hrAccessRules();
// The employees' uploaded document files, "hr/{school}/<employee>/<file>", go with hr_documents.
std::vector<StorageAccessRule> hrStorageAccessRules();

} // namespace morvik
