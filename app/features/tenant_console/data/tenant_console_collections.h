#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString schoolSettings = QStringLiteral("school_settings");
inline const QString saasBranches = QStringLiteral("saas_branches");
inline const QString saasDomains = QStringLiteral("saas_domains");
inline const QString saasBranding = QStringLiteral("saas_branding");
inline const QString saasUsageEvents = QStringLiteral("saas_usage_events");
inline const QString saasRoleTemplates = QStringLiteral("saas_role_templates");
inline const QString saasOnboarding = QStringLiteral("saas_onboarding");
inline const QString saasTenantBootstrap = QStringLiteral("saas_tenant_bootstrap");
} // namespace collections

// The school settings a new tenant is provisioned with.
CollectionSpecs schoolSettingsCollections();
// The tenant administration records: tenants, branches, branding, domains, usage, role templates,
// onboarding and the bootstrap record.
CollectionSpecs saasCollections();

} // namespace morvik
