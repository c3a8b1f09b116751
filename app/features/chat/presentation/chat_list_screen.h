#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/chat/domain/chat_room.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;

namespace morvik {

class ContentSlot;
class FormDialog;
template <class T> class AsyncValue;

// "/dashboard/chat": the signed-in user's rooms, each leading to its room, and the button that starts
// a direct chat with a user named by id.
class ChatListScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("No messages yet.");
    static inline const QString noLastMessageText = QStringLiteral("No messages yet");
    static inline const QString unknownParticipant = QStringLiteral("Unknown");
    static inline const QString groupChatTitle = QStringLiteral("Group Chat");
    static inline const QString newChatTitle = QStringLiteral("New Chat");
    static inline const QString newChatHint = QStringLiteral("Enter User ID to chat with");
    static inline const QString startLabel = QStringLiteral("Start");
    static inline const QString cancelLabel = QStringLiteral("Cancel");

    // The first participant who is not `userId`, or "Unknown".
    static QString otherParticipant(const ChatRoom& room, const QString& userId);
    // A group's name or "Group Chat"; "User <other>" for any other room.
    static QString roomTitle(const ChatRoom& room, const QString& userId);
    static QString roomLocation(const QString& roomId);

    explicit ChatListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The progress indicator, a message or the list of rooms.
    QWidget* content() const;
    QPushButton* newChatButton() const { return newChat_; }
    // Opens the new-chat dialog (also what the button does).
    FormDialog* openNewChatDialog();

private:
    void render(const AsyncValue<std::vector<ChatRoom>>& rooms);
    QWidget* buildRooms(const std::vector<ChatRoom>& rooms);
    void startChat(const QString& otherUserId);
    QString userId() const;

    ConsumerScope scope_;
    ContentSlot* body_;
    QPushButton* newChat_;
};

} // namespace morvik
