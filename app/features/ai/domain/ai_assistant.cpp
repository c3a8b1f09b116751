/*
 * Hashes and prints chat messages and conversations, the conversation versions building on the
 * message versions.
 */
#include "app/features/ai/domain/ai_assistant.h"

#include "app/core/utils/date_time_text.h"

#include <QtCore/QStringList>

namespace morvik {

size_t qHash(const AiMessage& message, size_t seed) {
    return qHashMulti(seed, message.id, message.role, message.content, message.timestamp);
}

size_t qHash(const AiConversation& conversation, size_t seed) {
    size_t hash = qHashMulti(seed, conversation.id, conversation.title, conversation.lastUpdated);
    // Each message's hash seeds the next, so the order of the messages counts, as it does in
    // operator==.
    for (const AiMessage& message : conversation.messages)
        hash = qHash(message, hash);
    return hash;
}

QString aiMessageText(const AiMessage& message) {
    return QStringLiteral("AiMessage(id: %1, role: %2, content: %3, timestamp: %4)")
        .arg(message.id, message.role, message.content, isoDateTimeText(message.timestamp));
}

QString aiConversationText(const AiConversation& conversation) {
    QStringList messages;
    for (const AiMessage& message : conversation.messages)
        messages << aiMessageText(message);
    return QStringLiteral("AiConversation(id: %1, title: %2, lastUpdated: %3, messages: [%4])")
        .arg(conversation.id, conversation.title, isoDateTimeText(conversation.lastUpdated),
             messages.join(QStringLiteral(", ")));
}

} // namespace morvik
