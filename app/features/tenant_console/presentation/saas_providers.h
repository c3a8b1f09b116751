#pragma once

#include "app/core/session/tenant_session.h"
#include "app/core/state/provider_container.h"
#include "app/features/tenant_console/data/saas_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The single repository, over the default app's document database; null while that is not open.
std::shared_ptr<SaasRepository> makeSaasRepository(Ref& ref);

extern const Provider<std::shared_ptr<SaasRepository>> saasRepositoryProvider;

// The repository, or the failure every reader shows while there is none.
FailureOr<std::shared_ptr<SaasRepository>> requireSaasRepository(Ref& ref);

// Live reads of the repository (a branding per tenant id, usage per school or for all schools).
extern const StreamProvider<std::vector<SaasTenant>> saasTenantsProvider;
extern const StreamProvider<std::vector<SaasBranch>> saasAllBranchesProvider;
extern const StreamProvider<std::vector<SaasDomain>> saasDomainsProvider;
extern const StreamProviderFamily<std::optional<SaasBranding>, QString> saasBrandingProvider;
extern const StreamProviderFamily<std::vector<SaasUsageEvent>, std::optional<QString>> saasUsageProvider;

// One-time reads of the platform's and of one school's figures.
extern const FutureProvider<Json> saasPlatformAnalyticsProvider;
extern const FutureProviderFamily<Json, QString> saasSchoolUsageProvider;

// The branding record of the session's tenant; none without a tenant.
extern const StreamProvider<std::optional<SaasBranding>> tenantBrandingForSessionProvider;

// The names for reports and messages: the branding's sender name, else the session's display name (what
// core's `tenantBrandingContextProvider` gives, bound by `tenancyProviderOverrides`).
std::optional<TenantBrandingContext> brandingContextOf(const TenantSession& session,
                                                       const std::optional<SaasBranding>& branding);

} // namespace morvik
