#pragma once

#include "app/core/state/provider_container.h"
#include "app/core/tenancy/school_defaults_contribution.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"

#include <memory>
#include <vector>

namespace morvik {

TenantDeploymentSettings currentTenantDeploymentSettings(Ref& ref);

// The deployment's host names, from the preferences store.
extern const Provider<TenantDeploymentSettings> tenantDeploymentSettingsProvider;

// The settings records the features give a new school, handed in by the shell (`tenancyProviderOverrides`);
// without that binding reading it throws.
extern const Provider<std::vector<SchoolDefaultsContribution>> schoolDefaultsProvider;

// The single service over the default cloud app's document database and sign-in client, with the second
// app "MorvikTenantProvisioner" for the accounts it creates and the features' school defaults; null while
// the cloud app is not initialised.
std::shared_ptr<TenantLifecycleService> makeTenantLifecycleService(Ref& ref);

extern const Provider<std::shared_ptr<TenantLifecycleService>> tenantLifecycleServiceProvider;

// The service, or the failure every caller shows while there is none.
FailureOr<std::shared_ptr<TenantLifecycleService>> requireTenantLifecycleService(Ref& ref);

} // namespace morvik
