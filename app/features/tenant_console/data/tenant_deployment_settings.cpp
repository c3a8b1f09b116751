#include "app/features/tenant_console/data/tenant_deployment_settings.h"

#include "app/core/plugins/preferences_store.h"
#include "app/features/tenant_console/domain/saas_records.h"

namespace morvik {

namespace {

QString hostSetting(const PreferencesStore* store, const QString& key) {
    if (!store) return QString();
    return store->getString(key).value_or(QString()).trimmed().toLower();
}

} // namespace

TenantDeploymentSettings TenantDeploymentSettings::fromPreferences(const PreferencesStore* store) {
    TenantDeploymentSettings settings{hostSetting(store, platformDomainKey), hostSetting(store, signInDomainKey)};
    if (settings.platformDomain.isEmpty()) settings.platformDomain = saasPlatformDomain();
    if (settings.signInDomain.isEmpty()) settings.signInDomain = settings.platformDomain;
    return settings;
}

QString TenantDeploymentSettings::subdomainHost(const QString& slug) const {
    return slug + QLatin1Char('.') + platformDomain;
}

QString TenantDeploymentSettings::cnameTarget() const {
    return QStringLiteral("tenants.") + platformDomain;
}

} // namespace morvik
