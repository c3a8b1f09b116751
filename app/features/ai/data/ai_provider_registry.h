#pragma once

#include "app/features/ai/data/live_ai_provider.h"

#include <memory>
#include <vector>

namespace morvik {

// The keys of one school as the request's registry opens them; a missing key is none.
struct AiProviderKeys {
    QString gemini;
    QString openAi;
    QString anthropic;
    QString deepSeek;
};

// The providers of one request or one build of the settings screen, in insertion order; it owns them.
class AiProviderRegistry {
public:
    void add(std::unique_ptr<AiLlmProvider> provider);
    std::vector<AiLlmProvider*> all() const;
    AiLlmProvider* lookup(AiProviderId id) const;
    // Throws std::logic_error "AI provider not registered: AiProviderId.<name>" when absent.
    AiLlmProvider& require(AiProviderId id) const;
    // The selection rule of every caller: the settings' provider, else mock.
    AiLlmProvider& select(const AiSettings& settings) const;

private:
    std::vector<std::unique_ptr<AiLlmProvider>> providers_;
};

class PreferencesStore;

// Where the two live providers send: the deployment's "ai.openai_base_url" and "ai.gemini_base_url", else
// the public endpoints.
struct AiLiveEndpoints {
    AiLiveEndpoint openAi = defaultOpenAiEndpoint();
    AiLiveEndpoint gemini = defaultGeminiEndpoint();

    static AiLiveEndpoints fromPreferences(const PreferencesStore* store);
};

// The providers in their fixed order: mock, gemini, openAi, anthropic, deepSeek, future.
AiProviderRegistry buildDefaultAiRegistry(const AiProviderKeys& keys, const AiStreamPacing& pacing,
                                          const AiLiveEndpoints& endpoints = {});

} // namespace morvik
