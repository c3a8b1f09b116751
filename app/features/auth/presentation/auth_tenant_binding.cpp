/*
 * Derives the tenant context's view of the user from the sign-in state and its source.
 */
#include "app/features/auth/presentation/auth_tenant_binding.h"

#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/saas/presentation/tenant_context_providers.h"

namespace morvik {

ProviderOverride tenantAuthViewFollowingAuth() {
    return tenantAuthViewProvider.overrideWith([](Ref& ref) {
        const AuthState state = ref.watch(authProvider);
        // Watched separately because the upgrade to the cloud can change the source alone.
        const AuthSessionSource source = ref.watch(authSessionSourceProvider);
        return TenantAuthView{state.user(), source == AuthSessionSource::offlineRestored};
    });
}

} // namespace morvik
