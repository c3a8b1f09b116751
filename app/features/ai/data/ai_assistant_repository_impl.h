#pragma once

#include "app/core/session/register_access.h"
#include "app/core/utils/json.h"
#include "app/features/ai/domain/ai_assistant.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The JSON forms: every key required ("lastUpdated" and "timestamp" as ISO-8601 text), "messages" absent or
// null an empty list; a key that is missing or of another type fails the read.
FailureOr<AiMessage> aiMessageFromJson(const Json& json);
Json aiMessageToJson(const AiMessage& message);
FailureOr<AiConversation> aiConversationFromJson(const Json& json);
Json aiConversationToJson(const AiConversation& conversation);

// The assistant chat over ai_conversations, in the school in effect only: a user without one lists
// nothing, and a conversation of another school is not there for them.
class AiAssistantRepositoryImpl final : public AiAssistantRepository {
public:
    AiAssistantRepositoryImpl(DocumentDatabase documents, RegisterAccessSources access,
                              const Clock& clock = Clock::system());

    FailureOr<std::vector<AiConversation>> getConversations() const override;
    FailureOr<AiMessage> sendMessage(const QString& conversationId, const QString& content) const override;

private:
    DocumentDatabase documents_;
    RegisterAccessSources access_;
    const Clock& clock_;
};

} // namespace morvik
