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
    for (const CollectionSpec& spec : collectionSpecs()) {
        table.rules.insert(table.rules.end(), spec.accessRules.begin(), spec.accessRules.end());
        table.storageRules.insert(table.storageRules.end(), spec.storageRules.begin(), spec.storageRules.end());
    }
    table.rolePermissions = accessRolePermissions();
    return table;
}

void installTenantAccessRules(PluginRegistry& plugins) {
    if (const auto documents = plugins.get<DocumentDatabasePlugin>(plugins::documentDatabase))
        documents->setTenantAccessRules(tenantAccessRuleTable());
}

} // namespace morvik
