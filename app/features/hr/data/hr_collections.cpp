#include "app/features/hr/data/hr_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/hr/domain/hr_access.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/storage_folder_names.h"

namespace morvik {

CollectionSpecs hrCollections() {
    CollectionSpecs specs;
    for (const HrAreaAccess& access : hrAreaAccessTable()) {
        // An area without writers (the holidays, the legacy salary records) is written by the platform.
        TenantAccessRule row = access.write.empty() ? platformRow(access.collection, access.read)
                                                    : schoolRow(access.collection, access.read, access.write);
        if (!access.ownerField.isEmpty()) {
            row.read = TenantReadAccess::ownerOrSchool;
            row.ownerField = access.ownerField == HrAreaAccess::byDocumentId ? documentIdOwner : access.ownerField;
            if (access.ownWrite) row.write = TenantWriteAccess::ownerOrSchool;
            if (access.ownCreate) {
                row.write = TenantWriteAccess::ownRecordCreateOrSchool;
                row.ownCreatePermissions = {appPermissionName(*access.ownCreate)};
            }
        }
        // The platform's areas are not the school's to restore.
        specs.push_back(access.write.empty() ? notBackedUpCollection(std::move(row))
                                             : backedUpCollection(std::move(row)));
        // The employees' files go with their documents.
        if (access.collection == collections::hrDocuments)
            specs.back().storageRules = {
                {storagePathForm({storageFolders::hr, storageSchoolSegment, storageAnySegment, storageAnySegment}),
                 collections::hrDocuments}};
    }
    return specs;
}

} // namespace morvik
