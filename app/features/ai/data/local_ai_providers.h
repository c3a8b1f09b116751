#pragma once

#include "app/features/ai/data/ai_chunk_replay.h"
#include "app/features/ai/domain/ai_llm_provider.h"

#include <memory>

namespace morvik {

// How the simulated streams pause: the scheduler and the random source of the pauses.
struct AiStreamPacing {
    std::shared_ptr<DelayScheduler> scheduler;
    AiRandomSource random;
};

// A provider that answers on this desk with the local context reply and streams it simulated. Its
// table row: the texts, whether it holds a key, whether it estimates tokens and the error it adds when
// configured.
class LocalAiProvider final : public AiLlmProvider {
public:
    struct Traits {
        AiProviderId id;
        QString displayName;
        QString defaultModel;
        bool keyed = false; // configured by a key that is no placeholder; else `alwaysConfigured`
        bool alwaysConfigured = false;
        bool estimatesTokens = false;
        QString configuredError; // empty: none
    };

    LocalAiProvider(Traits traits, QString key, AiStreamPacing pacing);

    AiProviderId id() const override { return traits_.id; }
    QString displayName() const override { return traits_.displayName; }
    QString defaultModel() const override { return traits_.defaultModel; }
    bool isConfigured() const override;
    QFuture<AiCompletionResult> complete(const AiCompletionRequest& request) override;
    Subscription streamComplete(const AiCompletionRequest& request, AiChunkListener listener) override;

private:
    Traits traits_;
    QString key_;
    AiStreamPacing pacing_;
};

// The four local providers of the registry.
std::unique_ptr<AiLlmProvider> makeMockAiProvider(AiStreamPacing pacing);
std::unique_ptr<AiLlmProvider> makeAnthropicAiProvider(QString key, AiStreamPacing pacing);
std::unique_ptr<AiLlmProvider> makeDeepSeekAiProvider(QString key, AiStreamPacing pacing);
std::unique_ptr<AiLlmProvider> makeFutureAiProvider(AiStreamPacing pacing);

} // namespace morvik
