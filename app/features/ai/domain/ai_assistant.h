#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QDateTime>
#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <vector>

namespace morvik {

// One message of an assistant chat conversation: "user" or "assistant".
struct AiMessage {
    QString id;
    QString role;
    QString content;
    QDateTime timestamp;

    bool operator==(const AiMessage&) const = default;
};

// A conversation of the assistant chat, readable by the users of its school.
struct AiConversation {
    QString id;
    QString title;
    QDateTime lastUpdated;
    std::vector<AiMessage> messages;

    bool operator==(const AiConversation&) const = default;
};

size_t qHash(const AiMessage& message, size_t seed = 0);
size_t qHash(const AiConversation& conversation, size_t seed = 0);
// "AiMessage(id: …, role: …, content: …, timestamp: …)" and "AiConversation(id: …, title: …, lastUpdated:
// …, messages: [AiMessage(…), …])".
QString aiMessageText(const AiMessage& message);
QString aiConversationText(const AiConversation& conversation);

// The assistant chat's conversations of the school in effect.
class AiAssistantRepository {
public:
    virtual ~AiAssistantRepository() = default;
    virtual FailureOr<std::vector<AiConversation>> getConversations() const = 0;
    // Appends the message and the simulated reply to the conversation; the reply.
    virtual FailureOr<AiMessage> sendMessage(const QString& conversationId, const QString& content) const = 0;
};

} // namespace morvik
