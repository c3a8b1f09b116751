/*
 * Declares the dashboards' collections, pairing each access rule with a backup choice: the
 * schools' figures and events are backed up, the platform's and the transport maintenance are not.
 */
#include "app/features/dashboard/data/dashboard_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

namespace morvik {

CollectionSpecs dashboardCollections() {
    using P = AppPermission;
    // Builds the row with an empty permission list, then overrides its read access, so reading
    // rests on the platform setting instead of a listed permission.
    const auto platformOnly = [](const QString& collection) {
        TenantAccessRule rule = platformRow(collection, {});
        rule.read = TenantReadAccess::platform;
        return rule;
    };
    return {
        backedUpCollection(schoolRecordRow(collections::schoolStats, {P::dashboardAdminView}, {P::dashboardAdminView})),
        backedUpCollection(schoolRow(collections::activities, {P::dashboardAdminView}, {P::dashboardAdminView})),
        notBackedUpCollection(platformOnly(collections::platformStats)),
        notBackedUpCollection(platformOnly(collections::platformActivities)),
        // Nothing of this system writes it: it reads empty for the analytics' readers, never refused.
        notBackedUpCollection(platformRow(collections::transportMaintenance, {P::analyticsView}))};
}

} // namespace morvik
