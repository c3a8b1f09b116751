#pragma once

#include "app/features/tenant_console/data/tenant_deployment_settings.h"
#include "app/features/tenant_console/domain/saas_records.h"

namespace morvik {

// "<code> · school <school>\nStudents <n> · Teachers <n>[ · <session>]".
QString branchListSubtitle(const SaasBranch& branch);

// A new active branch of `tenant` from the dialog's inputs: code and name trimmed, no city when it is
// blank, not the headquarters, the tenant's current session and no students or teachers yet.
SaasBranch newBranchOf(const SaasTenant& tenant, const QString& code, const QString& name, const QString& city);

// The hostname of a new domain: with `platformSubdomain` the text in lower case, each character but
// a-z, 0-9 and "-" as "-", runs of "-" as one, under the platform domain; else the text as typed.
QString newDomainHostname(const QString& text, bool platformSubdomain, const TenantDeploymentSettings& settings);

// A new domain of `tenant`, pending until it is verified, pointing custom names at the CNAME target.
SaasDomain newDomainOf(const SaasTenant& tenant, const QString& input, bool platformSubdomain,
                       const TenantDeploymentSettings& settings);

// "<status> · SSL <ssl status>\nCNAME → <target>\nTXT verify: <record or —>".
QString domainListSubtitle(const SaasDomain& domain);

} // namespace morvik
