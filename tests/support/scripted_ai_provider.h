#pragma once

#include "app/features/ai/data/ai_chunk_replay.h"
#include "app/features/ai/data/ai_provider_registry.h"

#include <QtCore/QPromise>

#include <chrono>
#include <memory>
#include <vector>

namespace morvik::testing {

// What a scripted provider answers, and the requests it was asked.
struct AiScript {
    AiProviderId id = AiProviderId::mock;
    bool configured = false;
    QStringList pieces;                      // the streamed texts, one chunk each
    AiCompletionChunk closing{.done = true}; // the stream's last chunk
    AiCompletionResult result;               // the whole answer
    std::chrono::milliseconds pause{10};     // after each streamed chunk
    std::vector<AiCompletionRequest> requests;
};

// A provider that answers from its script, paced by the scheduler the test moves on.
class ScriptedAiProvider final : public AiLlmProvider {
public:
    ScriptedAiProvider(std::shared_ptr<AiScript> script, DelayScheduler& scheduler)
        : script_(std::move(script)), scheduler_(scheduler) {}

    AiProviderId id() const override { return script_->id; }
    QString displayName() const override { return QStringLiteral("Scripted"); }
    QString defaultModel() const override { return QStringLiteral("scripted-1"); }
    bool isConfigured() const override { return script_->configured; }
    QFuture<AiCompletionResult> complete(const AiCompletionRequest& request) override {
        script_->requests.push_back(request);
        QPromise<AiCompletionResult> promise;
        promise.start();
        promise.addResult(script_->result);
        promise.finish();
        return promise.future();
    }
    Subscription streamComplete(const AiCompletionRequest& request, AiChunkListener listener) override {
        script_->requests.push_back(request);
        return replayAiChunks(
            scheduler_, script_->pieces, [pause = script_->pause] { return pause; }, script_->closing,
            std::move(listener));
    }

private:
    std::shared_ptr<AiScript> script_;
    DelayScheduler& scheduler_;
};

// A registry holding only the scripted provider (every selection falls back to it when it is the mock).
inline std::shared_ptr<AiProviderRegistry> scriptedAiRegistry(std::shared_ptr<AiScript> script,
                                                              DelayScheduler& scheduler) {
    auto registry = std::make_shared<AiProviderRegistry>();
    registry->add(std::make_unique<ScriptedAiProvider>(std::move(script), scheduler));
    return registry;
}

} // namespace morvik::testing
