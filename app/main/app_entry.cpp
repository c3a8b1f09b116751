// The application library's exported routines: the host resolves them by name.
#include "app/main/application_main.h"
#include "app/shell/cloud_admin_checks.h"
#include "app/shell/collection_specs.h"
#include "app/shell/tenant_access_rule_table.h"

#include "morvik/platform/cloud_admin_checks.h"
#include "morvik/platform/engine_context.h"
#include "morvik/platform/tenant_access_rule_table.h"

// Called once by the host.
extern "C" __attribute__((visibility("default"))) int morvik_app_entry(morvik::EngineContext* context) {
    return context ? morvik::applicationMain(*context) : 1;
}

// The rules table the start-up hands the document database, for morvik-cloud init.
extern "C" __attribute__((visibility("default"))) void
morvik_tenant_access_rules(morvik::TenantAccessRuleTable* table) {
    if (table) *table = morvik::tenantAccessRuleTable();
}

// The checks of the documents and accounts morvik-cloud writes by hand.
extern "C" __attribute__((visibility("default"))) void morvik_cloud_admin_checks(morvik::CloudAdminChecks* checks) {
    if (checks) *checks = morvik::cloudAdminChecks(morvik::collectionSpecs());
}
