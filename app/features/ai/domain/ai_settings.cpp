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

Json aiSettingsToJson(const AiSettings& settings) {
    Json json{{"providerId", toStd(aiProviderIdName(settings.providerId))},
              {"model", toStd(settings.model)},
              {"temperature", settings.temperature},
              {"maxTokens", settings.maxTokens},
              {"streaming", settings.streaming},
              {"safetyEnabled", settings.safetyEnabled},
              {"loggingEnabled", settings.loggingEnabled},
              {"dailyRequestLimit", settings.dailyRequestLimit},
              {"dailyTokenLimit", settings.dailyTokenLimit},
              // Where the real keys are held; written on every save, never read back.
              {"geminiApiKeyRef", "secrets/gemini_api_key"},
              {"openAiApiKeyRef", "secrets/openai_api_key"},
              {"anthropicApiKeyRef", "secrets/anthropic_api_key"},
              {"deepSeekApiKeyRef", "secrets/deepseek_api_key"},
              {"geminiApiKeyPlaceholder", toStd(settings.geminiApiKeyPlaceholder)},
              {"openAiApiKeyPlaceholder", toStd(settings.openAiApiKeyPlaceholder)},
              {"anthropicApiKeyPlaceholder", toStd(settings.anthropicApiKeyPlaceholder)},
              {"deepSeekApiKeyPlaceholder", toStd(settings.deepSeekApiKeyPlaceholder)}};
    if (settings.updatedBy) json["updatedBy"] = toStd(*settings.updatedBy);
    return json;
}

} // namespace morvik
