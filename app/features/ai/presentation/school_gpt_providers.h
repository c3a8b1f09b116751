#pragma once

#include "app/core/state/provider.h"
#include "app/features/ai/domain/school_gpt_conversation.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class SchoolGptService;

// Zerevo ZAZ over the document database; none while it is not open.
extern const Provider<std::shared_ptr<SchoolGptService>> schoolGptServiceProvider;
// The signed-in user's conversations for a search text, live; one empty list without a user.
extern const StreamProviderFamily<std::vector<SchoolGptConversation>, std::optional<QString>>
    schoolGptConversationsProvider;

} // namespace morvik
