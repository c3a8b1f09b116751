#pragma once

#include "app/core/session/app_user.h"
#include "app/core/session/register_access.h"
#include "app/features/ai/domain/ai_content_type.h"
#include "app/features/ai/domain/ai_text_stream.h"

#include "morvik/platform/subscription.h"

#include <memory>
#include <utility>
#include <vector>

namespace morvik {

class AiPromptRepository;
class AiProviderRegistry;
class AiQuotaService;
class AiSettingsRepository;
class AiUsageAnalyticsService;
class Clock;

// The context fields of a request in their order ("class", "subject", "audience").
using AiContentContext = std::vector<std::pair<QString, QString>>;

// What the generator works with: the assistant's services, the providers and "now".
struct AiContentGeneratorDependencies {
    std::shared_ptr<const AiSettingsRepository> settings;
    std::shared_ptr<const AiPromptRepository> prompts;
    std::shared_ptr<const AiUsageAnalyticsService> usage;
    std::shared_ptr<const AiQuotaService> quota;
    std::shared_ptr<const AiProviderRegistry> registry;
    const Clock* clock = nullptr;
};

// Writes school texts of the ten kinds with the school's provider, within the daily quota; one usage event
// per generation, nothing generated is stored.
class AiContentGeneratorService {
public:
    // `access` names the school in effect, whose settings, quota and prompts a generation uses.
    AiContentGeneratorService(AiContentGeneratorDependencies dependencies, RegisterAccessSources access);

    // The generated text piece by piece; see AiReplyStream for the stream's life.
    Subscription generate(AiContentType type, const QString& request, const AiContentContext& context,
                          const AppUser& user, AiTextStreamListener listener) const;

    // The system prompt's addition for the kind, after the persona's prompt.
    static QString systemPromptFor(const QString& basePrompt, AiContentType type);
    // The one user turn: the kind, the request and the context lines of the fields that are not blank.
    static QString userTurnFor(AiContentType type, const QString& request, const AiContentContext& context);

private:
    AiContentGeneratorDependencies dependencies_;
    RegisterAccessSources access_;
};

// How many pieces splitting the text at each run of white space gives (an empty text gives 1).
qint64 aiWhitespacePieceCount(const QString& text);

} // namespace morvik
