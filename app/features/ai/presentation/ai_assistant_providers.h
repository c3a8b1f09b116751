#pragma once

#include "app/core/state/provider.h"
#include "app/features/ai/domain/ai_assistant.h"

#include <memory>
#include <vector>

namespace morvik {

// The assistant chat of the school in effect; none while the document database is not open.
extern const Provider<std::shared_ptr<AiAssistantRepository>> aiAssistantRepositoryProvider;
// Its conversations, read once per watch.
extern const FutureProvider<std::vector<AiConversation>> aiConversationListProvider;

} // namespace morvik
