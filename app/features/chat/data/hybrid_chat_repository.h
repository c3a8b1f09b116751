#pragma once

#include "app/core/session/register_access.h"
#include "app/core/utils/json.h"
#include "app/features/chat/domain/chat_repository.h"

#include <memory>
#include <optional>

namespace morvik {

class ChatRepositoryImpl;
class Clock;
class HybridConnectivityService;
class LocalDatabase;
class SyncManager;
class SyncQueueStore;

// Chat that works without a network. Each operation reads the connectivity once: online it reads the
// cloud and mirrors every list into table `message` (school "_chat"); offline it answers one value
// from those rows. A message or a room is a local row and a queue item first; online a message also
// goes to the cloud in the background (one full sync when that fails). Only a room's participants
// read and write it: offline the local room row tells who they are.
class HybridChatRepository final : public ChatRepository {
public:
    struct Services {
        LocalDatabase& localDb;
        HybridConnectivityService& connectivity;
        SyncQueueStore& syncQueue;
        SyncManager& syncManager;
        const Clock& clock;
    };

    HybridChatRepository(std::shared_ptr<ChatRepositoryImpl> remote, Services services, RegisterAccessSources access);

    Subscription watchChatRooms(const QString& userId, ChatRoomsListener listener) override;
    Subscription watchMessages(const QString& roomId, ChatMessagesListener listener) override;
    FailureOr<void> sendMessage(const ChatMessage& message) override;
    FailureOr<ChatRoom> createOrGetDirectChatRoom(const QString& currentUserId, const QString& otherUserId) override;
    FailureOr<void> markRoomAsRead(const QString& roomId, const QString& userId) override;

    // The reserved school of the chat rows and queue items, and the rows' limits.
    static inline const QString chatSchoolId = QStringLiteral("_chat");
    static constexpr int localRowLimit = 500;

private:
    FailureOr<std::vector<ChatRoom>> localRooms(const QString& userId) const;
    FailureOr<std::vector<ChatMessage>> localMessages(const QString& roomId) const;
    std::optional<ChatRoom> localRoom(const QString& roomId) const;
    // Whether the signed-in user is a participant of the room: by its local row, else (online) by the
    // room the rules let them read.
    FailureOr<void> checkMember(const QString& roomId, bool online) const;
    Json roomRow(const ChatRoom& room, bool dirty, const std::optional<QString>& syncStatus) const;
    Json messageRow(const ChatMessage& message, bool dirty, const QString& syncStatus) const;

    std::shared_ptr<ChatRepositoryImpl> remote_;
    Services services_;
    RegisterAccessSources access_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace morvik
