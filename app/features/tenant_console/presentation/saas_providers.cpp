/*
 * Defines the console's repository provider and the read providers built on it. Reads of the
 * repository go through requireSaasRepository, so a database that is not open reaches the reader
 * as a failure rather than a null pointer. The stream providers pass their sink to
 * streamFromRepository and return the subscription it opens; the two future providers ask the
 * repository once and return its answer. The repository and the streams depend on who is signed
 * in, so a change of user builds them again.
 */
#include "app/features/tenant_console/presentation/saas_providers.h"

#include "app/core/cache/cache_owner_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

// Streams one live read of the repository into a provider's sink. The providers live as long as the
// process, so the read is opened again whenever the signed-in user changes: each user's reads run under
// their own identity, and one refused to an earlier user (or to nobody, at start) does not stay refused.
template <class T, class Watch> Subscription streamFromRepository(Ref& ref, StreamSink<T> sink, Watch watch) {
    (void)ref.watch(cacheOwnerProvider);
    auto repository = requireSaasRepository(ref);
    if (!repository) {
        // The failure goes out as an event of the stream, so readers show it like a failed read;
        // with no watch opened, the subscription returned is an empty one.
        sink.add(repository.failure());
        return Subscription();
    }
    // The listener holds its own copy of the sink because events keep arriving after this function
    // has returned. Failures from the repository pass through the same way as values.
    return watch(**repository, [sink](const FailureOr<T>& event) { sink.add(event); });
}

} // namespace

std::shared_ptr<SaasRepository> makeSaasRepository(Ref& ref) {
    auto documents = ref.watch(documentDatabaseProvider);
    if (!documents) return nullptr;
    // Made again whenever the signed-in user changes, so its checks always see the current one.
    std::optional<AppUser> user = ref.watch(signedInUserProvider);
    // The user is captured by value: a repository answers with the user it was built for
    // throughout its life, and a sign-in change produces a new repository instead of altering this
    // one.
    return std::make_shared<SaasRepository>(std::move(documents), std::make_shared<SystemClock>(), newUuidV4,
                                            [user = std::move(user)] { return user; });
}

FailureOr<std::shared_ptr<SaasRepository>> requireSaasRepository(Ref& ref) {
    auto repository = ref.watch(saasRepositoryProvider);
    if (!repository) return ServerFailure(QStringLiteral("The document database is not open"));
    return repository;
}

std::optional<TenantBrandingContext> brandingContextOf(const TenantSession& session,
                                                       const std::optional<SaasBranding>& branding) {
    // Without a branding record the session's display name decides alone: missing or empty, it
    // gives no context at all; present, it fills the first field and leaves the second unset.
    if (!branding) {
        if (!session.displayName || session.displayName->isEmpty()) return std::nullopt;
        return TenantBrandingContext{*session.displayName, std::nullopt};
    }
    // A sender name "Oak Mail" gives "Oak Mail" in both fields. A branding without one, in a
    // session named "Oak School", gives "Oak School" in both. With neither name the first field
    // falls back to "School" while the second stays unset.
    const std::optional<QString> name = branding->emailFromName ? branding->emailFromName : session.displayName;
    return TenantBrandingContext{name.value_or(QStringLiteral("School")), name};
}

const Provider<std::shared_ptr<SaasRepository>> saasRepositoryProvider =
    Provider<std::shared_ptr<SaasRepository>>(makeSaasRepository, "saasRepositoryProvider");

const StreamProvider<std::vector<SaasTenant>> saasTenantsProvider = StreamProvider<std::vector<SaasTenant>>(
    [](Ref& ref, StreamSink<std::vector<SaasTenant>> sink) {
        return streamFromRepository(ref, sink, [](const SaasRepository& repository, auto listener) {
            return repository.watchTenants(std::move(listener));
        });
    },
    "saasTenantsProvider");

const StreamProvider<std::vector<SaasBranch>> saasAllBranchesProvider = StreamProvider<std::vector<SaasBranch>>(
    [](Ref& ref, StreamSink<std::vector<SaasBranch>> sink) {
        return streamFromRepository(ref, sink, [](const SaasRepository& repository, auto listener) {
            return repository.watchBranches(std::move(listener));
        });
    },
    "saasAllBranchesProvider");

const StreamProvider<std::vector<SaasDomain>> saasDomainsProvider = StreamProvider<std::vector<SaasDomain>>(
    [](Ref& ref, StreamSink<std::vector<SaasDomain>> sink) {
        return streamFromRepository(ref, sink, [](const SaasRepository& repository, auto listener) {
            return repository.watchDomains(std::move(listener));
        });
    },
    "saasDomainsProvider");

const StreamProviderFamily<std::optional<SaasBranding>, QString> saasBrandingProvider =
    StreamProvider<std::optional<SaasBranding>>::family<QString>(
        [](Ref& ref, const QString& tenantId, StreamSink<std::optional<SaasBranding>> sink) {
            // The key can be captured by reference because streamFromRepository calls this lambda
            // before it returns. The listener, which lives longer, does not hold it.
            return streamFromRepository(ref, sink, [&tenantId](const SaasRepository& repository, auto listener) {
                return repository.watchBranding(tenantId, std::move(listener));
            });
        },
        "saasBrandingProvider");

const StreamProviderFamily<std::vector<SaasUsageEvent>, std::optional<QString>> saasUsageProvider =
    StreamProvider<std::vector<SaasUsageEvent>>::family<std::optional<QString>>(
        [](Ref& ref, const std::optional<QString>& schoolId, StreamSink<std::vector<SaasUsageEvent>> sink) {
            return streamFromRepository(ref, sink, [&schoolId](const SaasRepository& repository, auto listener) {
                return repository.watchUsage(schoolId, std::move(listener));
            });
        },
        "saasUsageProvider");

// Auto-disposed, unlike the streams above, and it opens no subscription: the figures are those of
// the moment of the read and do not follow later changes.
const FutureProvider<Json> saasPlatformAnalyticsProvider = FutureProvider<Json>::autoDispose(
    [](Ref& ref) -> FailureOr<Json> {
        auto repository = requireSaasRepository(ref);
        if (!repository) return repository.failure();
        return (*repository)->platformAnalytics();
    },
    "saasPlatformAnalyticsProvider");

const FutureProviderFamily<Json, QString> saasSchoolUsageProvider = FutureProvider<Json>::autoDisposeFamily<QString>(
    [](Ref& ref, const QString& schoolId) -> FailureOr<Json> {
        auto repository = requireSaasRepository(ref);
        if (!repository) return repository.failure();
        return (*repository)->schoolUsageSummary(schoolId);
    },
    "saasSchoolUsageProvider");

const StreamProvider<std::optional<SaasBranding>> tenantBrandingForSessionProvider =
    StreamProvider<std::optional<SaasBranding>>(
        [](Ref& ref, StreamSink<std::optional<SaasBranding>> sink) {
            const std::optional<QString> tenantId = ref.watch(tenantSessionProvider).tenantId;
            if (!tenantId || tenantId->isEmpty()) {
                // An empty value is sent, not just an empty subscription, so that readers get the
                // answer "no branding" instead of waiting for a first event.
                sink.add(std::optional<SaasBranding>());
                return Subscription();
            }
            return streamFromRepository(ref, sink, [&tenantId](const SaasRepository& repository, auto listener) {
                return repository.watchBranding(*tenantId, std::move(listener));
            });
        },
        "tenantBrandingForSessionProvider");

} // namespace morvik
