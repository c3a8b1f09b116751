#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// One chat room of `chatRooms`: a direct room holds [starting user, other user] in that order.
struct ChatRoom {
    QString id;
    QStringList participantIds;
    QString type; // "direct" or "group"
    std::optional<QString> name;
    std::optional<QString> lastMessageId;
    std::optional<QString> lastMessageText;
    std::optional<QDateTime> lastMessageTime;

    bool operator==(const ChatRoom&) const = default;
    bool hasParticipant(const QString& userId) const { return participantIds.contains(userId); }
    // "ChatRoom(id: ..., participantIds: [...], type: ..., name: ..., lastMessageId: ..., ...)".
    QString toString() const;
};

inline const QString directChatRoomType = QStringLiteral("direct");
inline const QString groupChatRoomType = QStringLiteral("group");

} // namespace morvik
