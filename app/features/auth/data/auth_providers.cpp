/*
 * Builds the sign-in repositories from the platform's authentication and document database.
 * Callers get them as interfaces, so only this code names the implementations.
 */
#include "app/features/auth/data/auth_providers.h"

#include "app/features/auth/data/auth_repository_impl.h"
#include "app/features/auth/data/tenant_membership_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<AuthRepository> {
        // A null authentication or database is accepted here: the repository is still built and
        // checks for them when its methods are called.
        return std::make_shared<AuthRepositoryImpl>(ref.watch(authenticationProvider),
                                                    ref.watch(documentDatabaseProvider));
    },
    "authRepositoryProvider");

const Provider<std::shared_ptr<TenantMembershipRepository>> tenantMembershipRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<TenantMembershipRepository> {
        return std::make_shared<TenantMembershipRepositoryImpl>(ref.watch(documentDatabaseProvider));
    },
    "tenantMembershipRepositoryProvider");

} // namespace morvik
