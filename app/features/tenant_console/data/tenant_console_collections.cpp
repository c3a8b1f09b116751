#include "app/features/tenant_console/data/tenant_console_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs schoolSettingsCollections() {
    using P = AppPermission;
    return {backedUpCollection(schoolRow(collections::schoolSettings, {P::settingsView}, {P::settingsManage}))};
}

CollectionSpecs saasCollections() {
    using P = AppPermission;
    // Sign-in checks that the tenant of the typed code names the account's school and is not suspended.
    TenantAccessRule tenants = platformRow(collections::saasTenants, everyMember);
    tenants.read = TenantReadAccess::schoolOrSignIn;
    tenants.signInLookupFields = {QStringLiteral("schoolCode"), accessRuleSchoolField};
    tenants.signInVisibleFields = {QStringLiteral("schoolCode"), accessRuleSchoolField, QStringLiteral("status")};
    // The bootstrap record holds temporary passwords.
    TenantAccessRule bootstrap = platformRow(collections::saasTenantBootstrap, {});
    bootstrap.read = TenantReadAccess::platform;
    return {notBackedUpCollection(tenants),
            notBackedUpCollection(platformRow(collections::saasBranches, everyMember)),
            notBackedUpCollection(platformRow(collections::saasBranding, everyMember)),
            notBackedUpCollection(platformRow(collections::saasDomains, {P::settingsManage})),
            notBackedUpCollection(platformRow(collections::saasUsageEvents, {P::analyticsView})),
            notBackedUpCollection(platformRow(collections::saasRoleTemplates, {P::settingsManage})),
            notBackedUpCollection(platformRow(collections::saasOnboarding, {P::settingsManage})),
            notBackedUpCollection(bootstrap)};
}

} // namespace morvik
