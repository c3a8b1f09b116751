/*
 * Creates the plugin over the given backend and sets the tenant rule table before returning it, so
 * callers receive it with rules in place.
 */
#include "support/app_rules_documents.h"

#include "app/shell/tenant_access_rule_table.h"

namespace morvik::testing {

std::shared_ptr<DocumentDatabasePlugin> memoryDocumentsWithAppRules(std::shared_ptr<MemoryDocumentDatabase> backend) {
    auto plugin = createMemoryDocumentDatabasePlugin(std::move(backend));
    plugin->setTenantAccessRules(tenantAccessRuleTable());
    return plugin;
}

} // namespace morvik::testing
