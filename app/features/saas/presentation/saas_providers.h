/*
 * Defines the providers through which screens reach the tenant repository. One provider holds the
 * repository, and the live lists go through one helper that joins a repository watch to a
 * provider's sink, while the two usage and analytics figures are loaded once per request. All of
 * them take the repository from requireSaasRepository, so a closed database shows up as the same
 * failure everywhere. The branding of the signed-in session is built in two steps: a stream that
 * follows the session's tenant, then a derived value that joins it with the session's names.
 */
#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/saas/data/saas_repository.h"
#include "app/features/saas/presentation/tenant_context_providers.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The single repository, over the default app's document database; null while that is not open.
std::shared_ptr<SaasRepository> makeSaasRepository(Ref& ref);

inline const auto saasRepositoryProvider =
    Provider<std::shared_ptr<SaasRepository>>(makeSaasRepository, "saasRepositoryProvider");

// The repository, or the failure every reader shows while there is none.
FailureOr<std::shared_ptr<SaasRepository>> requireSaasRepository(Ref& ref);

// Streams one live read of the repository into a provider's sink.
template <class T, class Watch> auto streamFromRepository(Ref& ref, StreamSink<T> sink, Watch watch) {
    // Asking for the repository here makes the calling provider depend on it, so the stream is set
    // up again when the database opens.
    auto repository = requireSaasRepository(ref);
    if (!repository) {
        // The failure goes out as an event, so listeners see an error instead of waiting for data.
        // The empty registration returned after it has no watch to end.
        sink.add(repository.failure());
        return ListenerRegistration();
    }
    // The sink is captured by value because the listener goes on being called after this function
    // has returned.
    return watch(**repository, [sink](const FailureOr<T>& event) { sink.add(event); });
}

inline const auto saasTenantsProvider = StreamProvider<std::vector<SaasTenant>>(
    [](Ref& ref, StreamSink<std::vector<SaasTenant>> sink) {
        return streamFromRepository(ref, sink, [](const SaasRepository& repository, auto listener) {
            return repository.watchTenants(std::move(listener));
        });
    },
    "saasTenantsProvider");

inline const auto saasAllBranchesProvider = StreamProvider<std::vector<SaasBranch>>(
    [](Ref& ref, StreamSink<std::vector<SaasBranch>> sink) {
        return streamFromRepository(ref, sink, [](const SaasRepository& repository, auto listener) {
            return repository.watchBranches(std::move(listener));
        });
    },
    "saasAllBranchesProvider");

inline const auto saasDomainsProvider = StreamProvider<std::vector<SaasDomain>>(
    [](Ref& ref, StreamSink<std::vector<SaasDomain>> sink) {
        return streamFromRepository(ref, sink, [](const SaasRepository& repository, auto listener) {
            return repository.watchDomains(std::move(listener));
        });
    },
    "saasDomainsProvider");

inline const auto saasBrandingProvider = StreamProvider<std::optional<SaasBranding>>::family<QString>(
    [](Ref& ref, const QString& tenantId, StreamSink<std::optional<SaasBranding>> sink) {
        // Capturing the id by reference relies on streamFromRepository calling this lambda before
        // it returns. If that helper ever kept the lambda for later, the id would have to be
        // captured by value.
        return streamFromRepository(ref, sink, [&tenantId](const SaasRepository& repository, auto listener) {
            return repository.watchBranding(tenantId, std::move(listener));
        });
    },
    "saasBrandingProvider");

inline const auto saasUsageProvider = StreamProvider<std::vector<SaasUsageEvent>>::family<std::optional<QString>>(
    [](Ref& ref, const std::optional<QString>& schoolId, StreamSink<std::vector<SaasUsageEvent>> sink) {
        // The optional school id is handed on as it is, so a family member without a school is a
        // stream of its own beside those of single schools.
        return streamFromRepository(ref, sink, [&schoolId](const SaasRepository& repository, auto listener) {
            return repository.watchUsage(schoolId, std::move(listener));
        });
    },
    "saasUsageProvider");

inline const auto saasPlatformAnalyticsProvider = FutureProvider<Json>::autoDispose(
    [](Ref& ref) -> FailureOr<Json> {
        // The future fails at once while there is no repository; because the repository is
        // watched, the figures are loaded again when one appears.
        auto repository = requireSaasRepository(ref);
        if (!repository) return repository.failure();
        return (*repository)->platformAnalytics();
    },
    "saasPlatformAnalyticsProvider");

inline const auto saasSchoolUsageProvider = FutureProvider<Json>::autoDisposeFamily<QString>(
    [](Ref& ref, const QString& schoolId) -> FailureOr<Json> {
        auto repository = requireSaasRepository(ref);
        if (!repository) return repository.failure();
        return (*repository)->schoolUsageSummary(schoolId);
    },
    "saasSchoolUsageProvider");

// The branding record of the session's tenant; none without a tenant.
inline const auto tenantBrandingForSessionProvider = StreamProvider<std::optional<SaasBranding>>(
    [](Ref& ref, StreamSink<std::optional<SaasBranding>> sink) {
        // The watch ties the stream to the session: when the tenant context changes, the provider
        // runs again and subscribes for the new tenant.
        const std::optional<QString> tenantId = ref.watch(tenantContextProvider).tenantId;
        if (!tenantId || tenantId->isEmpty()) {
            // An empty branding is sent as data, so tenantBrandingContextProvider can go on to the
            // session's display name instead of staying in the loading state.
            sink.add(std::optional<SaasBranding>());
            return ListenerRegistration();
        }
        return streamFromRepository(ref, sink, [&tenantId](const SaasRepository& repository, auto listener) {
            return repository.watchBranding(*tenantId, std::move(listener));
        });
    },
    "tenantBrandingForSessionProvider");

// The names for reports and messages: the branding's sender name, else the session's display name.
std::optional<TenantBrandingContext> brandingContextOf(const TenantSession& session,
                                                       const std::optional<SaasBranding>& branding);

inline const auto tenantBrandingContextProvider = Provider<AsyncValue<std::optional<TenantBrandingContext>>>(
    [](Ref& ref) {
        const TenantSession session = ref.watch(tenantContextProvider);
        // Only data is mapped; loading and failure pass through unchanged, so a reader can tell
        // "no names" from "not known yet". The session is watched as well, so a new display name
        // recomputes the result even when the branding stays the same.
        return ref.watch(tenantBrandingForSessionProvider)
            .whenData([&session](const std::optional<SaasBranding>& branding) {
                return brandingContextOf(session, branding);
            });
    },
    "tenantBrandingContextProvider");

} // namespace morvik
