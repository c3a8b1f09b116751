/*
 * Answers completion requests straight from the request's own context, with one class serving four
 * providers that differ only in their row of traits. Each factory fills in that row, and the
 * methods branch on its flags instead of on the provider's id. Both ways of asking build their
 * text with aiContextReply: complete wraps it in a future that is already finished, while
 * streamComplete hands it to the simulated stream together with the scheduler and random source.
 */
#include "app/features/ai/data/local_ai_providers.h"

#include "app/features/ai/data/ai_completion_text.h"

namespace morvik {

LocalAiProvider::LocalAiProvider(Traits traits, QString key, AiStreamPacing pacing)
    : traits_(std::move(traits)), key_(std::move(key)), pacing_(std::move(pacing)) {}

bool LocalAiProvider::isConfigured() const {
    // A keyed provider is judged by its key alone and alwaysConfigured is not consulted; an
    // unkeyed one never looks at key_.
    return traits_.keyed ? !AiSettings::isPlaceholderKey(key_) : traits_.alwaysConfigured;
}

QFuture<AiCompletionResult> LocalAiProvider::complete(const AiCompletionRequest& request) {
    AiCompletionResult result{.content = aiContextReply(request)};
    // Without this flag the token counts keep the defaults of the result.
    if (traits_.estimatesTokens) {
        result.promptTokens = estimateAiTokens(aiPromptText(request));
        result.completionTokens = estimateAiTokens(result.content);
    }
    // The error is set beside the content, which stays filled in, so one result can carry both a
    // text and an error.
    if (!traits_.configuredError.isEmpty() && isConfigured()) result.error = traits_.configuredError;
    return QtFuture::makeReadyFuture(result);
}

Subscription LocalAiProvider::streamComplete(const AiCompletionRequest& request, AiChunkListener listener) {
    // The scheduler is dereferenced here, so the pacing must hold one. The configured error plays
    // no part in a stream.
    return simulateAiStream(*pacing_.scheduler, pacing_.random, aiContextReply(request), std::move(listener));
}

std::unique_ptr<AiLlmProvider> makeMockAiProvider(AiStreamPacing pacing) {
    return std::make_unique<LocalAiProvider>(LocalAiProvider::Traits{.id = AiProviderId::mock,
                                                                     .displayName = QStringLiteral("Mock Zerevo ZAZ"),
                                                                     .defaultModel = QStringLiteral("mock-school-gpt"),
                                                                     .alwaysConfigured = true,
                                                                     .estimatesTokens = true},
                                             QString(), std::move(pacing));
}

std::unique_ptr<AiLlmProvider> makeAnthropicAiProvider(QString key, AiStreamPacing pacing) {
    // With a placeholder key this provider gives the plain local reply; with any other key
    // complete adds the error below to it.
    return std::make_unique<LocalAiProvider>(
        LocalAiProvider::Traits{.id = AiProviderId::anthropic,
                                .displayName = QStringLiteral("Anthropic (Placeholder)"),
                                .defaultModel = QStringLiteral("claude-3-5-sonnet"),
                                .keyed = true,
                                .configuredError = QStringLiteral("Anthropic live path not enabled in this build")},
        std::move(key), std::move(pacing));
}

std::unique_ptr<AiLlmProvider> makeDeepSeekAiProvider(QString key, AiStreamPacing pacing) {
    return std::make_unique<LocalAiProvider>(
        LocalAiProvider::Traits{.id = AiProviderId::deepSeek,
                                .displayName = QStringLiteral("DeepSeek (Placeholder)"),
                                .defaultModel = QStringLiteral("deepseek-chat"),
                                .keyed = true},
        std::move(key), std::move(pacing));
}

std::unique_ptr<AiLlmProvider> makeFutureAiProvider(AiStreamPacing pacing) {
    // Neither keyed nor alwaysConfigured is set, so isConfigured gives false whatever the settings
    // say.
    return std::make_unique<LocalAiProvider>(LocalAiProvider::Traits{.id = AiProviderId::future,
                                                                     .displayName = QStringLiteral("Future Provider"),
                                                                     .defaultModel = QStringLiteral("future-model")},
                                             QString(), std::move(pacing));
}

} // namespace morvik
