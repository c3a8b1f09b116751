#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

namespace morvik {

class PluginRegistry;

// The document database's access rules: one row per collection the application reads or writes (its
// school scope, and the permissions of the role matrix that may read and write it), the forms of the
// storage paths it writes files under, and the role matrix itself, so the store and the application's own
// checks decide from one permission table: the rows and storage forms of the collection specs
// (`collectionSpecs`), in their order.
TenantAccessRuleTable tenantAccessRuleTable();

// Hands the table to the registry's document database (which holds every caller to it from then on);
// without the plugin there is nothing to hand it to.
void installTenantAccessRules(PluginRegistry& plugins);

} // namespace morvik
