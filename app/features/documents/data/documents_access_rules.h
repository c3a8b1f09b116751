#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The metadata of the school's uploaded documents.
std::vector<TenantAccessRule> documentsAccessRules();
// The form of the paths of the uploaded files, which follow their metadata's row.
std::vector<StorageAccessRule> documentsStorageAccessRules();

} // namespace morvik
