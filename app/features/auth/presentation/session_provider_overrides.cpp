#include "app/features/auth/presentation/session_provider_overrides.h"

#include "app/core/session/session_providers.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"

namespace morvik {
namespace {

// Through the tenant context's view of the sign-in state, so that the user and the school in effect
// always follow the same source.
std::optional<AppUser> sessionSignedInUser(Ref& ref) {
    return ref.watch(tenantAuthViewProvider).user;
}

std::optional<QString> sessionEffectiveSchoolId(Ref& ref) {
    const TenantSession session = ref.watch(tenantContextProvider);
    const TenantAuthView auth = ref.watch(tenantAuthViewProvider);
    return TenantResolver::resolveSchoolId(auth.user ? auth.user->schoolId : std::nullopt, session.schoolId);
}

TenantSession sessionTenant(Ref& ref) {
    return ref.watch(tenantContextProvider);
}

} // namespace

std::vector<ProviderOverride> sessionProviderOverrides() {
    return {signedInUserProvider.overrideWith(sessionSignedInUser),
            effectiveSchoolIdProvider.overrideWith(sessionEffectiveSchoolId),
            tenantSessionProvider.overrideWith(sessionTenant)};
}

} // namespace morvik
