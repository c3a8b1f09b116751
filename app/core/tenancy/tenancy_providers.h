#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/tenant_session.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"
#include "app/core/tenancy/school_provisioner.h"
#include "app/core/utils/json.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

// What features read of the platform's tenants without reaching the tenant console, which owns them: it
// binds these providers to its own (`tenancyProviderOverrides`, installed by the application shell); a
// container without that binding has none and reading any of them throws.

// Provisions a new school; null while the document database is not open.
extern const Provider<std::shared_ptr<const SchoolProvisioner>> schoolProvisionerProvider;

// The names reports and messages carry for the school in effect: its branding's sender name, else the
// session's display name; none without either.
extern const Provider<AsyncValue<std::optional<TenantBrandingContext>>> tenantBrandingContextProvider;
// The school's name as a printed sheet carries it: the branding's sender name, else its display name;
// empty while neither is known.
QString brandedSchoolName(ProviderContainer& container);

// The platform's figures over every tenant ("totalTenants", "activeTenants", "suspendedTenants",
// "deletedTenants", "totalBranches", "storageUsedMb"), read when called.
using PlatformAnalyticsSource = std::function<FailureOr<Json>()>;
extern const Provider<PlatformAnalyticsSource> platformAnalyticsSourceProvider;

} // namespace morvik
