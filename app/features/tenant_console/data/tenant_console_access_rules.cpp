#include "app/features/tenant_console/data/tenant_console_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> schoolSettingsAccessRules() {
    using P = AppPermission;
    return {schoolRow(collections::schoolSettings, {P::settingsView}, {P::settingsManage})};
}

std::vector<TenantAccessRule> saasAccessRules() {
    using P = AppPermission;
    // Sign-in checks that the tenant of the typed code names the account's school and is not suspended.
    TenantAccessRule tenants = platformRow(collections::saasTenants, everyMember);
    tenants.read = TenantReadAccess::schoolOrSignIn;
    tenants.signInLookupFields = {QStringLiteral("schoolCode"), accessRuleSchoolField};
    tenants.signInVisibleFields = {QStringLiteral("schoolCode"), accessRuleSchoolField, QStringLiteral("status")};
    // The bootstrap record holds temporary passwords.
    TenantAccessRule bootstrap = platformRow(collections::saasTenantBootstrap, {});
    bootstrap.read = TenantReadAccess::platform;
    return {tenants,
            platformRow(collections::saasBranches, everyMember),
            platformRow(collections::saasBranding, everyMember),
            platformRow(collections::saasDomains, {P::settingsManage}),
            platformRow(collections::saasUsageEvents, {P::analyticsView}),
            platformRow(collections::saasRoleTemplates, {P::settingsManage}),
            platformRow(collections::saasOnboarding, {P::settingsManage}),
            bootstrap};
}

} // namespace morvik
