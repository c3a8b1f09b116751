#include "app/features/dashboard/data/dashboard_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> dashboardAccessRules() {
    using P = AppPermission;
    const auto platformOnly = [](const QString& collection) {
        TenantAccessRule rule = platformRow(collection, {});
        rule.read = TenantReadAccess::platform;
        return rule;
    };
    return {schoolRecordRow(collections::schoolStats, {P::dashboardAdminView}, {P::dashboardAdminView}),
            schoolRow(collections::activities, {P::dashboardAdminView}, {P::dashboardAdminView}),
            platformOnly(collections::platformStats), platformOnly(collections::platformActivities),
            // Nothing of this system writes it: its sample is empty for the analytics' readers, never refused.
            platformRow(collections::transportMaintenance, {P::analyticsView})};
}

} // namespace morvik
