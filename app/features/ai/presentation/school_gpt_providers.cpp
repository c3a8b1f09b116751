/*
 * Wires the assistant's conversation service to the app's state and exposes the signed-in user's
 * conversations as a live stream. The service exists only while the document database and its AI
 * collaborators do; otherwise its provider holds null. The stream provider builds on it and turns
 * a missing user into an empty list and a missing service into a failure.
 */
#include "app/features/ai/presentation/school_gpt_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/ai/data/school_gpt_service.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QTimer>

namespace morvik {

const Provider<std::shared_ptr<SchoolGptService>> schoolGptServiceProvider =
    Provider<std::shared_ptr<SchoolGptService>>(
        [](Ref& ref) -> std::shared_ptr<SchoolGptService> {
            const auto documents = ref.watch(documentDatabaseProvider);
            // Everything is watched before the first null check, so a collaborator that appears
            // later is already a dependency whichever one was missing.
            SchoolGptDependencies dependencies{.settings = ref.watch(aiSettingsRepositoryProvider),
                                               .prompts = ref.watch(aiPromptRepositoryProvider),
                                               .usage = ref.watch(aiUsageAnalyticsServiceProvider),
                                               .quota = ref.watch(aiQuotaServiceProvider),
                                               .registry = ref.watch(aiProviderRegistryProvider),
                                               .clock = ref.watch(clockProvider)};
            if (!documents || !dependencies.settings || !dependencies.prompts || !dependencies.usage ||
                !dependencies.quota || !dependencies.registry)
                return nullptr;
            // A missing clock does not hold the service back as the others do: the system clock
            // stands in.
            if (!dependencies.clock) dependencies.clock = &Clock::system();
            return std::make_shared<SchoolGptService>(*documents, std::move(dependencies), watchRegisterAccess(ref));
        },
        "schoolGptServiceProvider");

const StreamProviderFamily<std::vector<SchoolGptConversation>, std::optional<QString>> schoolGptConversationsProvider =
    StreamProvider<std::vector<SchoolGptConversation>>::autoDisposeFamily<std::optional<QString>>(
        [](Ref& ref, const std::optional<QString>& search, StreamSink<std::vector<SchoolGptConversation>> sink) {
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            const auto service = ref.watch(schoolGptServiceProvider);
            // Tested before the service, so with neither a user nor a database the list is empty
            // rather than a failure.
            if (!user) {
                // Delivered later, as a live read delivers its first list.
                auto alive = std::make_shared<bool>(true);
                // The timer has no handle to cancel, so the shared flag does that work: ending the
                // subscription clears it, and a timer that fires afterwards leaves the sink alone.
                QTimer::singleShot(0, [alive, sink] {
                    if (*alive) sink.add(std::vector<SchoolGptConversation>{});
                });
                return Subscription([alive] { *alive = false; });
            }
            if (!service) {
                sink.add(documentDatabaseUnavailable());
                return Subscription();
            }
            // The returned subscription keeps the live read going; lists and failures both reach
            // the sink unchanged.
            return service->watchConversations(
                search, user->uid,
                [sink](const FailureOr<std::vector<SchoolGptConversation>>& list) { sink.add(list); });
        },
        "schoolGptConversationsProvider");

} // namespace morvik
