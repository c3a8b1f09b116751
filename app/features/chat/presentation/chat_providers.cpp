/*
 * Chooses the chat store and turns its watch calls into streams for the screens. The repository
 * provider puts the offline-first store over the cloud store when the offline stack is ready; the
 * two stream providers take whichever store was chosen and pass its lists and failures on to their
 * sinks unchanged.
 */
#include "app/features/chat/presentation/chat_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/chat/data/chat_repository_impl.h"
#include "app/features/chat/data/hybrid_chat_repository.h"

namespace morvik {

const Provider<std::shared_ptr<ChatRepository>> chatRepositoryProvider =
    Provider<std::shared_ptr<ChatRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<ChatRepository> {
            // The document database comes first because both stores need it: even with a ready
            // offline stack, the result is null without it.
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const RegisterAccessSources access = watchRegisterAccess(ref);
            auto remote = std::make_shared<ChatRepositoryImpl>(*documents, access);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            // The readiness check has to precede the calls below that fetch the stack's services;
            // until it passes, the cloud store serves alone.
            if (!stack || !stack->isReady()) return remote;
            // Services holds plain references to objects obtained from the stack, so the
            // repository must not be used beyond the stack's life; the stack is therefore handed
            // over together with it.
            return stackBoundRepository<ChatRepository>(
                stack, std::make_shared<HybridChatRepository>(
                           remote,
                           HybridChatRepository::Services{stack->localDb(), stack->connectivity(), stack->syncQueue(),
                                                          stack->syncManager(), stack->clock()},
                           access));
        },
        "chatRepositoryProvider");

const StreamProvider<std::vector<ChatRoom>> chatRoomsProvider = StreamProvider<std::vector<ChatRoom>>::autoDispose(
    [](Ref& ref, StreamSink<std::vector<ChatRoom>> sink) -> Subscription {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        // Checked before the repository, so a signed-out user gets an empty list even when there
        // is no database. The empty subscription means there is nothing to end.
        if (!user) {
            sink.add(std::vector<ChatRoom>{});
            return {};
        }
        const std::shared_ptr<ChatRepository> repository = ref.watch(chatRepositoryProvider);
        if (!repository) {
            sink.add(documentDatabaseUnavailable());
            return {};
        }
        // The listener holds its own copy of the sink because values arrive after this function
        // has returned.
        return repository->watchChatRooms(user->uid,
                                          [sink](const FailureOr<std::vector<ChatRoom>>& rooms) { sink.add(rooms); });
    },
    "chatRoomsProvider");

// Each room id has its own stream. No user is checked here, since limiting a room to its
// participants is the store's task.
const StreamProviderFamily<std::vector<ChatMessage>, QString> chatMessagesProvider =
    StreamProvider<std::vector<ChatMessage>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& roomId, StreamSink<std::vector<ChatMessage>> sink) -> Subscription {
            const std::shared_ptr<ChatRepository> repository = ref.watch(chatRepositoryProvider);
            if (!repository) {
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            return repository->watchMessages(
                roomId, [sink](const FailureOr<std::vector<ChatMessage>>& messages) { sink.add(messages); });
        },
        "chatMessagesProvider");

} // namespace morvik
