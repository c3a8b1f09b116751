#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// One message of a room's `messages`.
struct ChatMessage {
    QString id;
    QString roomId;
    QString senderId;
    QString text;
    QDateTime timestamp;
    bool isRead = false;

    bool operator==(const ChatMessage&) const = default;
    // "ChatMessage(id: ..., roomId: ..., senderId: ..., text: ..., timestamp: ..., isRead: ...)".
    QString toString() const;
};

} // namespace morvik
