#include "app/features/inventory/data/inventory_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

// Read by the holders of inventoryView, written by those of inventoryManage; the lists under a school's
// document are read whole, without a filter.
CollectionSpecs inventoryCollections() {
    using P = AppPermission;
    const std::vector<AppPermission> read{P::inventoryView};
    const std::vector<AppPermission> write{P::inventoryManage};
    CollectionSpecs specs;
    for (const QString& collection :
         {collections::inventoryItems, collections::inventoryCategories, collections::inventoryVendors,
          collections::inventoryTransactions, collections::inventoryUnits, collections::inventoryWarehouses,
          collections::purchaseEntries})
        specs.push_back(CollectionSpec{
            .name = collection, .accessRules = {underSchoolRow(collection, read, write)}, .inSchoolBackup = true});
    // The "inventory" report lists the school's items as they are stored.
    specs.front().reportSource = CollectionReportSource{.key = QStringLiteral("inventory"), .underSchool = true};
    specs.push_back(backedUpCollection(schoolRow(collections::inventoryFixedAssets, read, write)));
    return specs;
}

} // namespace morvik
