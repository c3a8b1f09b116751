#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/session/register_access.h"
#include "app/features/ai/domain/ai_text_stream.h"
#include "app/features/ai/domain/school_gpt_conversation.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class AiPromptRepository;
class AiProviderRegistry;
class AiQuotaService;
class AiSettingsRepository;
class AiUsageAnalyticsService;
class Clock;

// What Zerevo ZAZ works with besides the database: the assistant's services, the providers and "now".
struct SchoolGptDependencies {
    std::shared_ptr<const AiSettingsRepository> settings;
    std::shared_ptr<const AiPromptRepository> prompts;
    std::shared_ptr<const AiUsageAnalyticsService> usage;
    std::shared_ptr<const AiQuotaService> quota;
    std::shared_ptr<const AiProviderRegistry> registry;
    const Clock* clock = nullptr;
};

// Zerevo ZAZ: every user's stored, streamed conversations in school_gpt_conversations. A conversation is its
// user's alone: an operation by id reads the document first and touches only the caller's own.
class SchoolGptService {
public:
    using Listener = std::function<void(const FailureOr<std::vector<SchoolGptConversation>>&)>;

    // `access` names the school in effect, which conversations, settings, quota and prompts are of.
    SchoolGptService(DocumentDatabase documents, SchoolGptDependencies dependencies, RegisterAccessSources access);

    FailureOr<QString> createConversation(const AppUser& user) const;
    // Every snapshot of the user's conversations, listed as listSchoolGptConversations does.
    Subscription watchConversations(const std::optional<QString>& search, const QString& userId,
                                    Listener listener) const;
    // The reply to `message` (already trimmed), piece by piece; see AiReplyStream for the stream's life.
    Subscription sendMessageStreaming(const QString& conversationId, const AppUser& user, const QString& message,
                                      AiTextStreamListener listener) const;
    FailureOr<void> pin(const QString& conversationId, const AppUser& user, bool pinned) const;
    FailureOr<void> softDelete(const QString& conversationId, const AppUser& user) const;
    FailureOr<QString> exportMarkdown(const QString& conversationId, const AppUser& user) const;

private:
    // The caller's own conversation: "Conversation not found" for a missing one or another user's.
    FailureOr<DocumentSnapshot> ownConversation(const QString& conversationId, const AppUser& user) const;
    FailureOr<void> updateOwn(const QString& conversationId, const AppUser& user, const DocumentMap& fields) const;
    CollectionReference conversations() const;

    DocumentDatabase documents_;
    SchoolGptDependencies dependencies_;
    RegisterAccessSources access_;
};

// The failure of an operation on a conversation that is not the caller's.
Failure schoolGptConversationNotFound();

} // namespace morvik
