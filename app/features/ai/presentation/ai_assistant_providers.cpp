/*
 * Builds the assistant chat's repository from the document database, the register access and a
 * clock, then reads the conversation list through it. Both providers watch what they use, so a
 * newly opened database yields a new repository and, through it, a new list.
 */
#include "app/features/ai/presentation/ai_assistant_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/ai/data/ai_assistant_repository_impl.h"
#include "morvik/platform/clock.h"

namespace morvik {

const Provider<std::shared_ptr<AiAssistantRepository>> aiAssistantRepositoryProvider =
    Provider<std::shared_ptr<AiAssistantRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AiAssistantRepository> {
            const auto documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const Clock* clock = ref.watch(clockProvider);
            // The system clock stands in when the clock provider holds none, so the repository
            // gets a valid reference either way.
            return std::make_shared<AiAssistantRepositoryImpl>(*documents, watchRegisterAccess(ref),
                                                               clock ? *clock : Clock::system());
        },
        "aiAssistantRepositoryProvider");

const FutureProvider<std::vector<AiConversation>> aiConversationListProvider =
    FutureProvider<std::vector<AiConversation>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<AiConversation>> {
            const auto repository = ref.watch(aiAssistantRepositoryProvider);
            // A null repository becomes a failure here, so a watcher can tell a closed database
            // from an empty list.
            if (!repository) return documentDatabaseUnavailable();
            return repository->getConversations();
        },
        "aiConversationListProvider");

} // namespace morvik
