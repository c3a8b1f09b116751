#include "app/features/ai/domain/ai_settings.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
const EnumNames<AiProviderId> providerIdNames{
    {AiProviderId::gemini, "gemini"},     {AiProviderId::openAi, "openAi"}, {AiProviderId::anthropic, "anthropic"},
    {AiProviderId::deepSeek, "deepSeek"}, {AiProviderId::future, "future"}, {AiProviderId::mock, "mock"},
};
} // namespace

QString aiProviderIdName(AiProviderId id) {
    return providerIdNames.name(id);
}

const AiSettings& AiSettings::defaults() {
    static const AiSettings settings;
    return settings;
}

Json AiSettings::toJson() const {
    Json json{{"providerId", toStd(aiProviderIdName(providerId))},
              {"model", toStd(model)},
              {"temperature", temperature},
              {"maxTokens", maxTokens},
              {"streaming", streaming},
              {"safetyEnabled", safetyEnabled},
              {"loggingEnabled", loggingEnabled},
              {"dailyRequestLimit", dailyRequestLimit},
              {"dailyTokenLimit", dailyTokenLimit},
              // Where the real keys are held; written on every save, never read back.
              {"geminiApiKeyRef", "secrets/gemini_api_key"},
              {"openAiApiKeyRef", "secrets/openai_api_key"},
              {"anthropicApiKeyRef", "secrets/anthropic_api_key"},
              {"deepSeekApiKeyRef", "secrets/deepseek_api_key"},
              {"geminiApiKeyPlaceholder", toStd(geminiApiKeyPlaceholder)},
              {"openAiApiKeyPlaceholder", toStd(openAiApiKeyPlaceholder)},
              {"anthropicApiKeyPlaceholder", toStd(anthropicApiKeyPlaceholder)},
              {"deepSeekApiKeyPlaceholder", toStd(deepSeekApiKeyPlaceholder)}};
    if (updatedBy) json["updatedBy"] = toStd(*updatedBy);
    return json;
}

} // namespace morvik
