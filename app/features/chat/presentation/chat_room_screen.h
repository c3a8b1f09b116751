#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/chat/domain/chat_message.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;
class QScrollArea;

namespace morvik {

class ContentSlot;
class MorvikTextField;
template <class T> class AsyncValue;

// "/dashboard/chat/<roomId>": the room's messages as bubbles from the bottom up (the newest lowest, own
// ones on the right) over the field that sends a new one on Enter or by the button. The room is marked
// read once, after the screen's first frame, for the signed-in user.
class ChatRoomScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("No messages here yet.");
    static inline const QString messageHint = QStringLiteral("Type a message...");
    static constexpr int bubbleRadius = 16;

    ChatRoomScreen(ProviderContainer& container, QString roomId, QWidget* parent = nullptr);

    const QString& roomId() const { return roomId_; }
    // The progress indicator, a message or the scrolling list of bubbles.
    QWidget* content() const;
    MorvikTextField* messageField() const { return field_; }
    QPushButton* sendButton() const { return send_; }
    // Sends the field's trimmed text, if any, and clears the field.
    void send();

private:
    void render(const AsyncValue<std::vector<ChatMessage>>& messages);
    QWidget* buildMessages(const std::vector<ChatMessage>& messages);
    QWidget* bubble(const ChatMessage& message, bool own);
    void markRead();
    QString userId() const;

    ConsumerScope scope_;
    QString roomId_;
    ContentSlot* body_;
    MorvikTextField* field_;
    QPushButton* send_;
};

} // namespace morvik
