#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/chat/domain/chat_message.h"
#include "app/features/chat/domain/chat_room.h"
#include "morvik/platform/subscription.h"

#include <functional>
#include <vector>

namespace morvik {

// A stream's values: a list, or a failure. The store's own failures (an unreadable record, a refusal)
// are GenericFailures; any other kind is an error of the stream itself.
using ChatRoomsListener = std::function<void(const FailureOr<std::vector<ChatRoom>>&)>;
using ChatMessagesListener = std::function<void(const FailureOr<std::vector<ChatMessage>>&)>;

// One-to-one chat between users. Only a room's participants read and write it; writes need `chatView`.
class ChatRepository {
public:
    virtual ~ChatRepository() = default;

    // The user's rooms, delivered from the event loop until the subscription goes.
    virtual Subscription watchChatRooms(const QString& userId, ChatRoomsListener listener) = 0;
    // The room's messages, newest first.
    virtual Subscription watchMessages(const QString& roomId, ChatMessagesListener listener) = 0;
    virtual FailureOr<void> sendMessage(const ChatMessage& message) = 0;
    virtual FailureOr<ChatRoom> createOrGetDirectChatRoom(const QString& currentUserId, const QString& otherUserId) = 0;
    virtual FailureOr<void> markRoomAsRead(const QString& roomId, const QString& userId) = 0;
};

} // namespace morvik
