#include "app/features/documents/data/documents_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/storage_folder_names.h"

namespace morvik {

// The documents screens are the school administration's and the platform's, and so are the files.
CollectionSpecs documentsCollections() {
    using P = AppPermission;
    CollectionSpec documents =
        backedUpCollection(schoolRow(collections::documents, {P::dashboardAdminView, P::platformManage},
                                     {P::dashboardAdminView, P::platformManage}));
    documents.storageRules = {
        {storagePathForm({storageFolders::documents, storageSchoolSegment, storageAnySegment, storageAnySegment}),
         collections::documents}};
    return {documents};
}

} // namespace morvik
