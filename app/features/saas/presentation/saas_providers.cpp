/*
 * Builds the repository from the open document database, turns its absence into a failure, and
 * picks the names shown for a tenant.
 */
#include "app/features/saas/presentation/saas_providers.h"

#include "app/core/utils/clock.h"
#include "app/core/utils/uuid.h"
#include "app/features/auth/data/auth_providers.h"

namespace morvik {

std::shared_ptr<SaasRepository> makeSaasRepository(Ref& ref) {
    auto documents = ref.watch(documentDatabaseProvider);
    if (!documents) return nullptr;
    return std::make_shared<SaasRepository>(std::move(documents), std::make_shared<SystemClock>(), newUuidV4);
}

// The repository is watched rather than read once, so a provider that calls this depends on it and
// follows the database opening or closing.
FailureOr<std::shared_ptr<SaasRepository>> requireSaasRepository(Ref& ref) {
    auto repository = ref.watch(saasRepositoryProvider);
    if (!repository) return ServerFailure(QStringLiteral("The document database is not open"));
    return repository;
}

std::optional<TenantBrandingContext> brandingContextOf(const TenantSession& session,
                                                       const std::optional<SaasBranding>& branding) {
    if (!branding) {
        if (!session.displayName || session.displayName->isEmpty()) return std::nullopt;
        return TenantBrandingContext{*session.displayName, std::nullopt};
    }
    // Only an absent name falls through to the next choice; a sender name that is present but
    // empty is kept. "School" stands in when neither is set, while the second field then stays
    // unset.
    const std::optional<QString> name = branding->emailFromName ? branding->emailFromName : session.displayName;
    return TenantBrandingContext{name.value_or(QStringLiteral("School")), name};
}

} // namespace morvik
