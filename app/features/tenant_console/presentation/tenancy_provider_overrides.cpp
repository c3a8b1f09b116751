/*
 * Supplies the tenant console's implementations for core's tenancy providers. Three overrides are
 * functions that watch console or session providers through their Ref, and the fourth is the fixed
 * list of school defaults passed in by the caller.
 */
#include "app/features/tenant_console/presentation/tenancy_provider_overrides.h"

#include "app/core/errors/failure.h"
#include "app/core/session/session_providers.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"

namespace morvik {
namespace {

std::shared_ptr<const SchoolProvisioner> consoleSchoolProvisioner(Ref& ref) {
    return ref.watch(tenantLifecycleServiceProvider);
}

// Watches the session as well as its branding, so a change of either builds the context anew.
AsyncValue<std::optional<TenantBrandingContext>> consoleBrandingContext(Ref& ref) {
    const TenantSession session = ref.watch(tenantSessionProvider);
    return ref.watch(tenantBrandingForSessionProvider)
        .whenData(
            [&session](const std::optional<SaasBranding>& branding) { return brandingContextOf(session, branding); });
}

// Fetches the repository now but reads the figures when the returned function is called. A null
// repository becomes a failure at that call.
PlatformAnalyticsSource consolePlatformAnalytics(Ref& ref) {
    return [repository = ref.watch(saasRepositoryProvider)]() -> FailureOr<Json> {
        if (!repository) return documentDatabaseUnavailable();
        return repository->platformAnalytics();
    };
}

} // namespace

std::vector<ProviderOverride> tenancyProviderOverrides(std::vector<SchoolDefaultsContribution> schoolDefaults) {
    return {schoolProvisionerProvider.overrideWith(consoleSchoolProvisioner),
            tenantBrandingContextProvider.overrideWith(consoleBrandingContext),
            platformAnalyticsSourceProvider.overrideWith(consolePlatformAnalytics),
            schoolDefaultsProvider.overrideWithValue(std::move(schoolDefaults))};
}

} // namespace morvik
