#include "app/features/documents/data/documents_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/storage_folder_names.h"

namespace morvik {

// The documents screens are the school administration's and the platform's, and so are the files.
std::vector<TenantAccessRule> documentsAccessRules() {
    using P = AppPermission;
    return {schoolRow(collections::documents, {P::dashboardAdminView, P::platformManage},
                      {P::dashboardAdminView, P::platformManage})};
}

std::vector<StorageAccessRule> documentsStorageAccessRules() {
    return {{storagePathForm({storageFolders::documents, storageSchoolSegment, storageAnySegment, storageAnySegment}),
             collections::documents}};
}

} // namespace morvik
