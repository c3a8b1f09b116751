/*
 * Builds the tenant lifecycle service from other providers: the database, the plugin registry, the
 * sign-in client, the deployment settings and the school defaults go in as one dependency set. A
 * missing database gives a null service, which requireTenantLifecycleService turns into a failure.
 */
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_providers.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"
#include "app/features/tenant_console/data/secondary_auth_service.h"

#include "morvik/platform/authentication.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include <stdexcept>

namespace morvik {

TenantDeploymentSettings currentTenantDeploymentSettings(Ref& ref) {
    return TenantDeploymentSettings::fromPreferences(ref.watch(preferencesStoreProvider));
}

std::shared_ptr<TenantLifecycleService> makeTenantLifecycleService(Ref& ref) {
    auto documents = ref.watch(documentDatabaseProvider);
    // This return comes before schoolDefaultsProvider is watched, so without a database the result
    // is null even where that provider would throw.
    if (!documents) return nullptr;
    PluginRegistry* plugins = ref.watch(pluginRegistryProvider);
    // The lambda holds the registry by raw pointer, so the registry must outlive the service. A
    // missing sign-in plugin comes back as a failedPrecondition result of the lambda, not as a
    // null service.
    auto secondaryAuth = std::make_shared<SecondaryAuthService>([plugins]() -> PlatformResult<Authentication*> {
        const auto plugin = plugins ? plugins->get<AuthenticationPlugin>(plugins::authentication) : nullptr;
        if (!plugin)
            return PlatformError(errorCodes::failedPrecondition,
                                 QStringLiteral("The sign-in service is not available"));
        return plugin->instance(SecondaryAuthService::appName);
    });
    // The values are positional and must follow the field order of Dependencies. newUuidV4 is
    // passed as a function, not called.
    return std::make_shared<TenantLifecycleService>(TenantLifecycleService::Dependencies{
        std::move(documents), ref.watch(authenticationProvider), std::move(secondaryAuth),
        ref.watch(tenantDeploymentSettingsProvider), std::make_shared<SystemClock>(), newUuidV4,
        ref.watch(schoolDefaultsProvider)});
}

FailureOr<std::shared_ptr<TenantLifecycleService>> requireTenantLifecycleService(Ref& ref) {
    auto service = ref.watch(tenantLifecycleServiceProvider);
    if (!service) return ServerFailure(QStringLiteral("The document database is not open"));
    return service;
}

const Provider<TenantDeploymentSettings> tenantDeploymentSettingsProvider(currentTenantDeploymentSettings,
                                                                          "tenantDeploymentSettingsProvider");

const Provider<std::vector<SchoolDefaultsContribution>> schoolDefaultsProvider(
    [](Ref&) -> std::vector<SchoolDefaultsContribution> {
        // An empty list would pass for features that contribute nothing; throwing exposes the
        // missing override at the first read.
        throw std::logic_error("schoolDefaultsProvider: no school defaults are installed in this container");
    },
    "schoolDefaultsProvider");

const Provider<std::shared_ptr<TenantLifecycleService>>
    tenantLifecycleServiceProvider(makeTenantLifecycleService, "tenantLifecycleServiceProvider");

} // namespace morvik
