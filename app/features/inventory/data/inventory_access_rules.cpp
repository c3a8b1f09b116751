#include "app/features/inventory/data/inventory_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

// Read by the holders of inventoryView, written by those of inventoryManage; the lists under a school's
// document are read whole, without a filter.
std::vector<TenantAccessRule> inventoryAccessRules() {
    using P = AppPermission;
    const std::vector<AppPermission> read{P::inventoryView};
    const std::vector<AppPermission> write{P::inventoryManage};
    std::vector<TenantAccessRule> rows;
    for (const QString& collection :
         {collections::inventoryItems, collections::inventoryCategories, collections::inventoryVendors,
          collections::inventoryTransactions, collections::inventoryUnits, collections::inventoryWarehouses,
          collections::purchaseEntries})
        rows.push_back(underSchoolRow(collection, read, write));
    rows.push_back(schoolRow(collections::inventoryFixedAssets, read, write));
    return rows;
}

} // namespace morvik
