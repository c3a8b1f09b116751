#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"

#include <memory>

namespace morvik {

TenantDeploymentSettings currentTenantDeploymentSettings(Ref& ref);

// The deployment's host names, from the preferences store.
extern const Provider<TenantDeploymentSettings> tenantDeploymentSettingsProvider;

// The single service over the default cloud app's document database and sign-in client, with the second
// app "MorvikTenantProvisioner" for the accounts it creates; null while the cloud app is not initialised.
std::shared_ptr<TenantLifecycleService> makeTenantLifecycleService(Ref& ref);

extern const Provider<std::shared_ptr<TenantLifecycleService>> tenantLifecycleServiceProvider;

// The service, or the failure every caller shows while there is none.
FailureOr<std::shared_ptr<TenantLifecycleService>> requireTenantLifecycleService(Ref& ref);

} // namespace morvik
