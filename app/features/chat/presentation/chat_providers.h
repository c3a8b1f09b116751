#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/chat/domain/chat_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The chat store: offline-first over the offline stack when it is ready, else the document database
// alone; null without a document database. The choice holds for the provider's life.
extern const Provider<std::shared_ptr<ChatRepository>> chatRepositoryProvider;

// The signed-in user's rooms: one empty list when nobody is signed in; a failed read, of the store or
// of the stream, is the error state (never an empty list), which the screens show as "Error: ...".
extern const StreamProvider<std::vector<ChatRoom>> chatRoomsProvider;

// A room's messages, newest first, on the same terms.
extern const StreamProviderFamily<std::vector<ChatMessage>, QString> chatMessagesProvider;

} // namespace morvik
