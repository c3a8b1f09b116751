#pragma once

#include "app/features/ai/data/local_ai_providers.h"

#include <memory>
#include <vector>

namespace morvik {

// The keys of one school as the request's registry opens them; a missing key is none.
struct AiProviderKeys {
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

// The registry of local providers in their fixed order: mock, anthropic, deepSeek, future.
AiProviderRegistry buildDefaultAiRegistry(const AiProviderKeys& keys, const AiStreamPacing& pacing);

} // namespace morvik
