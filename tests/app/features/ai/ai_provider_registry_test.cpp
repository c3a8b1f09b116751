#include "app/features/ai/data/ai_provider_registry.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/ai/data/ai_completion_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvik {
namespace {

class AiProviderRegistryTest : public ::testing::Test {
protected:
    AiStreamPacing pacing() {
        return {scheduler_, [this](int bound) {
                    bounds_.push_back(bound);
                    return nextRandom_;
                }};
    }
    AiProviderRegistry registry(AiProviderKeys keys = {}) { return buildDefaultAiRegistry(keys, pacing()); }

    std::shared_ptr<ManualDelayScheduler> scheduler_ = std::make_shared<ManualDelayScheduler>();
    std::vector<int> bounds_;
    int nextRandom_ = 0;
};

TEST_F(AiProviderRegistryTest, ListsTheLocalProvidersInOrderAndFallsBackToMock) {
    const AiProviderRegistry providers = registry();
    QStringList names;
    for (AiLlmProvider* provider : providers.all())
        names << provider->displayName() + (provider->isConfigured() ? QString() : QStringLiteral(" (placeholder)"));
    EXPECT_EQ(names, (QStringList{"Mock Zerevo ZAZ", "Google Gemini (placeholder)", "OpenAI (placeholder)",
                                  "Anthropic (Placeholder) (placeholder)", "DeepSeek (Placeholder) (placeholder)",
                                  "Future Provider (placeholder)"}));
    EXPECT_EQ(providers.require(AiProviderId::mock).defaultModel(), QStringLiteral("mock-school-gpt"));
    EXPECT_EQ(providers.lookup(AiProviderId::future)->defaultModel(), QStringLiteral("future-model"));

    AiSettings settings;
    settings.providerId = AiProviderId::deepSeek;
    EXPECT_EQ(providers.select(settings).id(), AiProviderId::deepSeek);

    AiProviderRegistry partial;
    partial.add(makeMockAiProvider(pacing()));
    settings.providerId = AiProviderId::openAi;
    EXPECT_EQ(partial.select(settings).id(), AiProviderId::mock) << "a missing provider falls back";
    const AiProviderRegistry empty;
    try {
        (void)empty.require(AiProviderId::mock);
        ADD_FAILURE() << "require gave a provider of an empty registry";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "AI provider not registered: AiProviderId.mock");
    }
}

TEST_F(AiProviderRegistryTest, LocalCompletionsCarryTheReplyTheirTokensAndTheAnthropicError) {
    const AiCompletionRequest request{.turns = {{"user", "How many absent today?"}}, .systemPrompt = "Be brief."};
    const QString reply = aiContextReply(request);
    struct Case {
        AiProviderId id;
        AiProviderKeys keys;
        qint64 promptTokens;
        qint64 completionTokens;
        std::optional<QString> error;
    };
    const qint64 promptEstimate = estimateAiTokens(aiPromptText(request));
    for (const Case& c : {Case{AiProviderId::mock, {}, promptEstimate, estimateAiTokens(reply), std::nullopt},
                          Case{AiProviderId::anthropic,
                               {.anthropic = "sk-ant-live"},
                               0,
                               0,
                               QStringLiteral("Anthropic live path not enabled in this build")},
                          Case{AiProviderId::anthropic, {}, 0, 0, std::nullopt},
                          Case{AiProviderId::deepSeek, {.deepSeek = "ds-live"}, 0, 0, std::nullopt},
                          Case{AiProviderId::future, {}, 0, 0, std::nullopt}}) {
        const AiProviderRegistry providers = registry(c.keys);
        QFuture<AiCompletionResult> future = providers.require(c.id).complete(request);
        ASSERT_TRUE(future.isFinished());
        const AiCompletionResult result = future.result();
        EXPECT_EQ(result.content, reply) << aiProviderIdName(c.id).toStdString();
        EXPECT_EQ(result.promptTokens, c.promptTokens) << aiProviderIdName(c.id).toStdString();
        EXPECT_EQ(result.completionTokens, c.completionTokens) << aiProviderIdName(c.id).toStdString();
        EXPECT_EQ(result.error, c.error) << aiProviderIdName(c.id).toStdString();
        EXPECT_EQ(result.success(), !c.error);
    }
    EXPECT_TRUE(registry({.anthropic = "sk-ant-live"}).require(AiProviderId::anthropic).isConfigured());
}

TEST_F(AiProviderRegistryTest, TheSimulatedStreamPausesTwelveToThirtySixMsAndClosesWithTheCounts) {
    std::vector<AiCompletionChunk> chunks;
    const Subscription subscription =
        simulateAiStream(*scheduler_, pacing().random, QStringLiteral("ab cd"),
                         [&](const AiCompletionChunk& chunk) { chunks.push_back(chunk); });
    EXPECT_TRUE(chunks.empty()) << "no chunk inside the call";
    scheduler_->advance(std::chrono::milliseconds(0));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].text, QStringLiteral("ab"));
    nextRandom_ = 24;
    scheduler_->advance(std::chrono::milliseconds(11));
    EXPECT_EQ(chunks.size(), 1u) << "the first pause lasts 12 ms";
    scheduler_->advance(std::chrono::milliseconds(1));
    ASSERT_EQ(chunks.size(), 2u);
    scheduler_->advance(std::chrono::milliseconds(35));
    EXPECT_EQ(chunks.size(), 2u) << "the second pause lasts 36 ms";
    scheduler_->advance(std::chrono::milliseconds(1));
    ASSERT_EQ(chunks.size(), 3u);
    scheduler_->advance(std::chrono::milliseconds(36));
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[1].text, QStringLiteral(" "));
    EXPECT_EQ(chunks[2].text, QStringLiteral("cd"));
    EXPECT_EQ(chunks[3], (AiCompletionChunk{.done = true, .promptTokens = 1, .completionTokens = 2}));
    EXPECT_TRUE(std::all_of(bounds_.begin(), bounds_.end(), [](int bound) { return bound == 24; }));
    EXPECT_EQ(scheduler_->pendingCount(), 0u);
}

TEST_F(AiProviderRegistryTest, ACancelledStreamStopsAtOnceEvenFromItsOwnListener) {
    const AiProviderRegistry providers = registry();
    std::vector<AiCompletionChunk> chunks;
    Subscription subscription;
    subscription = providers.require(AiProviderId::future)
                       .streamComplete(AiCompletionRequest{}, [&](const AiCompletionChunk& chunk) {
                           chunks.push_back(chunk);
                           if (chunks.size() == 2) subscription.cancel();
                       });
    scheduler_->advance(std::chrono::seconds(60));
    EXPECT_EQ(chunks.size(), 2u);

    std::vector<AiCompletionChunk> whole;
    {
        const Subscription dropped =
            providers.require(AiProviderId::mock)
                .streamComplete(AiCompletionRequest{}, [&](const AiCompletionChunk& c) { whole.push_back(c); });
        scheduler_->advance(std::chrono::milliseconds(0));
    }
    scheduler_->advance(std::chrono::seconds(60));
    EXPECT_EQ(whole.size(), 1u);

    std::vector<AiCompletionChunk> full;
    const Subscription kept =
        providers.require(AiProviderId::mock).streamComplete(AiCompletionRequest{}, [&](const AiCompletionChunk& c) {
            full.push_back(c);
        });
    scheduler_->advance(std::chrono::seconds(60));
    ASSERT_FALSE(full.empty());
    QString text;
    for (const AiCompletionChunk& chunk : full)
        text += chunk.text;
    EXPECT_EQ(text, aiContextReply(AiCompletionRequest{}));
    EXPECT_EQ(std::count_if(full.begin(), full.end(), [](const AiCompletionChunk& c) { return c.done; }), 1);
    EXPECT_TRUE(full.back().done);
}

} // namespace
} // namespace morvik
