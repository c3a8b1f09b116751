/*
 * Turns chat rooms and messages into text, passing lists, optionals, times and flags through
 * recordFieldText and inserting plain strings as they are.
 */
#include "app/core/utils/record_text.h"
#include "app/features/chat/domain/chat_message.h"
#include "app/features/chat/domain/chat_room.h"

namespace morvik {

QString ChatRoom::toString() const {
    return QStringLiteral("ChatRoom(id: %1, participantIds: %2, type: %3, name: %4, lastMessageId: %5, "
                          "lastMessageText: %6, lastMessageTime: %7)")
        .arg(id, recordFieldText(participantIds), type, recordFieldText(name), recordFieldText(lastMessageId),
             recordFieldText(lastMessageText), recordFieldText(lastMessageTime));
}

// All values go into one arg call, which fills the placeholders in a single pass, so a text
// containing "%5" is kept literally.
QString ChatMessage::toString() const {
    return QStringLiteral("ChatMessage(id: %1, roomId: %2, senderId: %3, text: %4, timestamp: %5, isRead: %6)")
        .arg(id, roomId, senderId, text, recordFieldText(timestamp), recordFieldText(isRead));
}

} // namespace morvik
