/*
 * Wires the assistant's storage, usage, key and provider services to the app's state, so that a
 * change of database, user or school rebuilds what depends on it. The base services are built over
 * the document database and are null while it is absent. The quota service sits on the usage
 * service, and the registry on the key store. The live streams and the usage summary fetch their
 * service through aiServiceOf, which turns a null one into a failure their watchers receive.
 */
#include "app/features/ai/presentation/ai_providers.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// The clock is watched, not just read, so a service built with it is built again when the clock is
// replaced. The system clock fills in for a null one.
const Clock& aiClockOf(Ref& ref) {
    const Clock* clock = ref.watch(clockProvider);
    return clock ? *clock : Clock::system();
}

// Bridges the two ways of saying "no database": the service providers hold null, while the streams
// and the summary deliver a failure. A caller must test the result before using it.
template <class Service>
FailureOr<std::shared_ptr<Service>> aiServiceOf(Ref& ref, const Provider<std::shared_ptr<Service>>& provider) {
    auto service = ref.watch(provider);
    if (!service) return documentDatabaseUnavailable();
    return service;
}

// Whose usage the signed-in user reads, watched so that a new user or previewed school reads again.
AiUsageReach watchedAiUsageReach(Ref& ref) {
    // User and school are both watched on each call, so a change in either one recomputes the
    // reach.
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    return AiUsageReach::of(user, ref.watch(effectiveSchoolIdProvider));
}

} // namespace

const Provider<std::shared_ptr<AiSettingsRepository>> aiSettingsRepositoryProvider =
    Provider<std::shared_ptr<AiSettingsRepository>>(
        [](Ref& ref) -> std::shared_ptr<AiSettingsRepository> {
            const auto documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            // The sealer is watched too, so a new sealer gives a new repository even when the
            // database stays the same.
            return std::make_shared<AiSettingsRepository>(*documents, ref.watch(secretSealerProvider));
        },
        "aiSettingsRepositoryProvider");

const Provider<std::shared_ptr<AiSecretStore>> aiSecretStoreProvider = Provider<std::shared_ptr<AiSecretStore>>(
    [](Ref& ref) -> std::shared_ptr<AiSecretStore> {
        const auto documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        // The store takes the same database and sealer as the settings repository. Its entries are
        // looked up by the settings document's id, as the key streams and the registry below do.
        return std::make_shared<AiSecretStore>(*documents, ref.watch(secretSealerProvider));
    },
    "aiSecretStoreProvider");

const Provider<std::shared_ptr<AiUsageAnalyticsService>> aiUsageAnalyticsServiceProvider =
    Provider<std::shared_ptr<AiUsageAnalyticsService>>(
        [](Ref& ref) -> std::shared_ptr<AiUsageAnalyticsService> {
            const auto documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<AiUsageAnalyticsService>(*documents, aiClockOf(ref));
        },
        "aiUsageAnalyticsServiceProvider");

const Provider<std::shared_ptr<AiQuotaService>> aiQuotaServiceProvider = Provider<std::shared_ptr<AiQuotaService>>(
    [](Ref& ref) -> std::shared_ptr<AiQuotaService> {
        const auto documents = ref.watch(documentDatabaseProvider);
        auto usage = ref.watch(aiUsageAnalyticsServiceProvider);
        // A closed database leaves the usage service null as well, so both are tested before the
        // usage pointer is moved into the quota service.
        if (!documents || !usage) return nullptr;
        return std::make_shared<AiQuotaService>(*documents, std::move(usage), aiClockOf(ref));
    },
    "aiQuotaServiceProvider");

const Provider<std::shared_ptr<AiPromptRepository>> aiPromptRepositoryProvider =
    Provider<std::shared_ptr<AiPromptRepository>>(
        [](Ref& ref) -> std::shared_ptr<AiPromptRepository> {
            const auto documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<AiPromptRepository>(*documents);
        },
        "aiPromptRepositoryProvider");

// The signed-in user's value is not used, but watching it opens the stream again after a sign-in
// or sign-out. The school is watched for its value, which selects the settings to follow.
const StreamProvider<AiSettings> aiSettingsStreamProvider = StreamProvider<AiSettings>::autoDispose(
    [](Ref& ref, StreamSink<AiSettings> sink) {
        (void)ref.watch(signedInUserProvider);
        const std::optional<QString> school = aiSettingsSchoolFor(ref.watch(effectiveSchoolIdProvider));
        auto repository = aiServiceOf(ref, aiSettingsRepositoryProvider);
        if (!repository) {
            // The failure goes out as an event of the stream, and the empty subscription says
            // there is nothing to cancel.
            sink.add(repository.failure());
            return Subscription();
        }
        // The callback holds its own copy of the sink, since it runs after this function has
        // returned. The returned subscription lets the provider end the watch when it is disposed
        // or rebuilt.
        return (*repository)->watch(school, [sink](const FailureOr<AiSettings>& settings) { sink.add(settings); });
    },
    "aiSettingsStreamProvider");

const StreamProvider<AiKeyStates> aiKeyStatesProvider = StreamProvider<AiKeyStates>::autoDispose(
    [](Ref& ref, StreamSink<AiKeyStates> sink) {
        (void)ref.watch(signedInUserProvider);
        const std::optional<QString> school = aiSettingsSchoolFor(ref.watch(effectiveSchoolIdProvider));
        auto secrets = aiServiceOf(ref, aiSecretStoreProvider);
        if (!secrets) {
            sink.add(secrets.failure());
            return Subscription();
        }
        // The id comes from the settings repository, so key states and settings of one school
        // share one document id. The registry opens its keys by the same id, and changing it in
        // one place would separate them.
        return (*secrets)->watchStates(AiSettingsRepository::documentIdFor(school),
                                       [sink](const FailureOr<AiKeyStates>& states) { sink.add(states); });
    },
    "aiKeyStatesProvider");

// The key states serve purely as a signal here: their value is dropped, and the keys themselves
// are opened from the secret store. With no store the key set stays empty and the registry is
// still built, so this provider does not return null, unlike the services above.
const Provider<std::shared_ptr<AiProviderRegistry>> aiProviderRegistryProvider =
    Provider<std::shared_ptr<AiProviderRegistry>>::autoDispose(
        [](Ref& ref) {
            (void)ref.watch(aiKeyStatesProvider); // a saved or removed key builds the registry again
            const std::optional<QString> school = aiSettingsSchoolFor(ref.watch(effectiveSchoolIdProvider));
            AiProviderKeys keys;
            // Keys that cannot be read leave their providers answering locally.
            if (const auto secrets = ref.watch(aiSecretStoreProvider))
                keys = secrets->openKeys(AiSettingsRepository::documentIdFor(school)).valueOr(AiProviderKeys{});
            // Each build makes a fresh registry with its own delay scheduler. Holders of the
            // earlier shared pointer keep that registry, with the keys it was built from, until
            // they let it go.
            return std::make_shared<AiProviderRegistry>(buildDefaultAiRegistry(
                keys, AiStreamPacing{std::make_shared<QtDelayScheduler>(), systemAiRandomSource()},
                AiLiveEndpoints::fromPreferences(ref.watch(preferencesStoreProvider))));
        },
        "aiProviderRegistryProvider");

const FutureProvider<AiUsageSummary> aiUsageSummaryProvider = FutureProvider<AiUsageSummary>::autoDispose(
    [](Ref& ref) -> FailureOr<AiUsageSummary> {
        // The reach is worked out before the service is tested, so user and school are watched
        // even while the database is closed.
        const AiUsageReach reach = watchedAiUsageReach(ref);
        auto usage = aiServiceOf(ref, aiUsageAnalyticsServiceProvider);
        if (!usage) return usage.failure();
        return (*usage)->summarize(reach);
    },
    "aiUsageSummaryProvider");

// Unlike the summary, which is a single read, this stays subscribed and passes on each new set of
// events. A new reach ends the subscription and starts another with the new limits.
const StreamProvider<std::vector<AiUsageEvent>> aiUsageEventsProvider =
    StreamProvider<std::vector<AiUsageEvent>>::autoDispose(
        [](Ref& ref, StreamSink<std::vector<AiUsageEvent>> sink) {
            const AiUsageReach reach = watchedAiUsageReach(ref);
            auto usage = aiServiceOf(ref, aiUsageAnalyticsServiceProvider);
            if (!usage) {
                sink.add(usage.failure());
                return Subscription();
            }
            return (*usage)->watch(reach,
                                   [sink](const FailureOr<std::vector<AiUsageEvent>>& events) { sink.add(events); });
        },
        "aiUsageEventsProvider");

// The prompts follow the pattern of the settings stream: the user is watched as a trigger, the
// school selects the records, and a missing repository is sent as a failure.
const StreamProvider<std::vector<AiPromptRecord>> aiPromptsStreamProvider =
    StreamProvider<std::vector<AiPromptRecord>>::autoDispose(
        [](Ref& ref, StreamSink<std::vector<AiPromptRecord>> sink) {
            (void)ref.watch(signedInUserProvider);
            const std::optional<QString> school = aiSettingsSchoolFor(ref.watch(effectiveSchoolIdProvider));
            auto prompts = aiServiceOf(ref, aiPromptRepositoryProvider);
            if (!prompts) {
                sink.add(prompts.failure());
                return Subscription();
            }
            // Failures met later in the watch arrive through the same callback as the records, so
            // the sink needs no separate error path.
            return (*prompts)->watchAll(
                school, [sink](const FailureOr<std::vector<AiPromptRecord>>& records) { sink.add(records); });
        },
        "aiPromptsStreamProvider");

} // namespace morvik
