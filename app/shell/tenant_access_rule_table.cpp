#include "app/shell/tenant_access_rule_table.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/shell/collection_specs.h"

#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

namespace morvik {

TenantAccessRuleTable tenantAccessRuleTable() {
    TenantAccessRuleTable table;
    // The order is the specs': the store takes the first row a collection matches, and a server's
    // row-security policies are written in it.
    for (const CollectionSpec& declared : collectionSpecs()) {
        table.rules.insert(table.rules.end(), declared.accessRules.begin(), declared.accessRules.end());
        table.storageRules.insert(table.storageRules.end(), declared.storageRules.begin(), declared.storageRules.end());
    }
    table.rolePermissions = accessRolePermissions();
    return table;
}

void installTenantAccessRules(PluginRegistry& plugins) {
    if (const auto documents = plugins.get<DocumentDatabasePlugin>(plugins::documentDatabase))
        documents->setTenantAccessRules(tenantAccessRuleTable());
}

} // namespace morvik
