#include "app/features/ai/data/ai_provider_registry.h"

#include <stdexcept>

namespace morvik {

void AiProviderRegistry::add(std::unique_ptr<AiLlmProvider> provider) {
    for (auto& held : providers_) {
        if (held->id() == provider->id()) {
            held = std::move(provider);
            return;
        }
    }
    providers_.push_back(std::move(provider));
}

std::vector<AiLlmProvider*> AiProviderRegistry::all() const {
    std::vector<AiLlmProvider*> providers;
    providers.reserve(providers_.size());
    for (const auto& provider : providers_)
        providers.push_back(provider.get());
    return providers;
}

AiLlmProvider* AiProviderRegistry::lookup(AiProviderId id) const {
    for (const auto& provider : providers_)
        if (provider->id() == id) return provider.get();
    return nullptr;
}

AiLlmProvider& AiProviderRegistry::require(AiProviderId id) const {
    if (AiLlmProvider* provider = lookup(id)) return *provider;
    throw std::logic_error(("AI provider not registered: " + aiProviderIdText(id)).toStdString());
}

AiLlmProvider& AiProviderRegistry::select(const AiSettings& settings) const {
    if (AiLlmProvider* provider = lookup(settings.providerId)) return *provider;
    return require(AiProviderId::mock);
}

AiProviderRegistry buildDefaultAiRegistry(const AiProviderKeys& keys, const AiStreamPacing& pacing) {
    AiProviderRegistry registry;
    registry.add(makeMockAiProvider(pacing));
    registry.add(makeAnthropicAiProvider(keys.anthropic, pacing));
    registry.add(makeDeepSeekAiProvider(keys.deepSeek, pacing));
    registry.add(makeFutureAiProvider(pacing));
    return registry;
}

} // namespace morvik
