#pragma once

#include <QtCore/QString>

namespace morvik {

class PreferencesStore;

// The host names that belong to the deployment rather than to the code: the platform domain under which
// every school gets its subdomain, and the domain of the sign-in e-mails of provisioned school accounts.
// Both are kept in the preferences store; an unset key gives the platform's default domain.
struct TenantDeploymentSettings {
    static inline const QString platformDomainKey = QStringLiteral("saas.platform_domain");
    static inline const QString signInDomainKey = QStringLiteral("saas.tenant_sign_in_domain");

    QString platformDomain;
    QString signInDomain;

    // Values trimmed and in lower case. Without a store, or with a key unset or blank, the platform domain
    // is the platform's default and the sign-in domain the platform domain.
    static TenantDeploymentSettings fromPreferences(const PreferencesStore* store);

    // "<slug>.<platform domain>" for a slug already made of a-z, 0-9 and "-".
    QString subdomainHost(const QString& slug) const;
    // The host that custom domains point their CNAME record to.
    QString cnameTarget() const;

    bool operator==(const TenantDeploymentSettings&) const = default;
};

} // namespace morvik
