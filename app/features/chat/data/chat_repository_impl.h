#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/core/session/register_access.h"
#include "app/features/chat/domain/chat_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// Chat in the document database: `chatRooms` and each room's `messages`. The access rules let only a
// room's participants read and write it; `access` gives the signed-in user each write is checked for.
class ChatRepositoryImpl final : public ChatRepository {
public:
    ChatRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    // Rooms whose "participantIds" holds the user, in the database's order.
    Subscription watchChatRooms(const QString& userId, ChatRoomsListener listener) override;
    // Ordered by "timestamp" descending.
    Subscription watchMessages(const QString& roomId, ChatMessagesListener listener) override;
    // The message (server time) and the room's last-message fields in one batch: fails without the room.
    FailureOr<void> sendMessage(const ChatMessage& message) override;
    // The first direct room of the current user that holds the other, else a new one.
    FailureOr<ChatRoom> createOrGetDirectChatRoom(const QString& currentUserId, const QString& otherUserId) override;
    // Every unread message of the others marked read.
    FailureOr<void> markRoomAsRead(const QString& roomId, const QString& userId) override;

    // One room as stored; "not-found" when there is none (or the rules hide it).
    FailureOr<ChatRoom> getRoom(const QString& roomId);

private:
    DocumentDatabase database_;
    RegisterAccessSources access_;
    CloudRegister<ChatRoom> rooms_;
};

} // namespace morvik
