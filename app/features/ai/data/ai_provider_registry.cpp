/*
 * Builds the set of AI providers and finds the one a request should use. The set holds one
 * provider for each id, in a stable order. Selection tries the provider named in the settings and
 * falls back to the mock, so a registry used for selection needs a mock in it. Endpoint addresses
 * are read from the preferences separately and handed to the builder, which passes them to the two
 * providers that take one.
 */
#include "app/features/ai/data/ai_provider_registry.h"

#include "app/core/plugins/preferences_store.h"

#include <stdexcept>

namespace morvik {

AiLiveEndpoints AiLiveEndpoints::fromPreferences(const PreferencesStore* store) {
    AiLiveEndpoints endpoints;
    // Without a store the default endpoints stand.
    if (!store) return endpoints;
    const auto configured = [store](const char* key, AiLiveEndpoint& endpoint) {
        const QString address = store->getString(QString::fromLatin1(key)).value_or(QString()).trimmed();
        // An address that is missing or only white space keeps the default, so clearing a
        // preference restores the public endpoint.
        if (!address.isEmpty()) endpoint.baseUrl = QUrl(address);
    };
    configured("ai.openai_base_url", endpoints.openAi);
    configured("ai.gemini_base_url", endpoints.gemini);
    return endpoints;
}

void AiProviderRegistry::add(std::unique_ptr<AiLlmProvider> provider) {
    for (auto& held : providers_) {
        // A provider with an id already held takes over the old one's position, which keeps the
        // order of `all`. The old provider is destroyed, and pointers to it handed out earlier end
        // with it.
        if (held->id() == provider->id()) {
            held = std::move(provider);
            return;
        }
    }
    providers_.push_back(std::move(provider));
}

// The pointers are borrowed: they hold only as long as the registry keeps the providers.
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
    // Throws when the mock is missing too, so callers must expect an exception from a registry
    // without one.
    return require(AiProviderId::mock);
}

AiProviderRegistry buildDefaultAiRegistry(const AiProviderKeys& keys, const AiStreamPacing& pacing,
                                          const AiLiveEndpoints& endpoints) {
    AiProviderRegistry registry;
    registry.add(makeMockAiProvider(pacing));
    registry.add(makeGeminiProvider(keys.gemini, endpoints.gemini, pacing));
    registry.add(makeOpenAiProvider(keys.openAi, endpoints.openAi, pacing));
    registry.add(makeAnthropicAiProvider(keys.anthropic, pacing));
    registry.add(makeDeepSeekAiProvider(keys.deepSeek, pacing));
    registry.add(makeFutureAiProvider(pacing));
    return registry;
}

} // namespace morvik
