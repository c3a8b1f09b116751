/*
 * Writes AI settings as JSON and reads them back from a stored document, member by member.
 * Provider ids pass through one name table in both directions, so a name that was written is
 * recognised when read. Reading hands the values of AiSettings::defaults to a strict reader as
 * fallbacks, and one result at the end tells whether the whole document was acceptable.
 */
#include "app/features/ai/domain/ai_settings.h"

#include "app/core/utils/enum_names.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {
// These spellings are the stored form. Changing one makes documents saved with the old spelling
// read as mock.
const EnumNames<AiProviderId> providerIdNames{
    {AiProviderId::gemini, "gemini"},     {AiProviderId::openAi, "openAi"}, {AiProviderId::anthropic, "anthropic"},
    {AiProviderId::deepSeek, "deepSeek"}, {AiProviderId::future, "future"}, {AiProviderId::mock, "mock"},
};
} // namespace

QString aiProviderIdName(AiProviderId id) {
    return providerIdNames.name(id);
}

QString aiProviderIdText(AiProviderId id) {
    return QStringLiteral("AiProviderId.") + aiProviderIdName(id);
}

// An unknown provider name therefore doesn't fail a settings read, unlike a member of the wrong
// type.
AiProviderId aiProviderIdFromName(const QString& name) {
    return providerIdNames.valueOr(name, AiProviderId::mock);
}

// The markers count anywhere in the key, not just at its start. All four default keys hold
// "YOUR_", so untouched settings have no usable key.
bool AiSettings::isPlaceholderKey(const QString& key) {
    const QString upper = key.trimmed().toUpper();
    return upper.isEmpty() || upper.contains(QLatin1String("YOUR_")) || upper.contains(QLatin1String("PLACEHOLDER"));
}

const AiSettings& AiSettings::defaults() {
    // Built once from the in-class initialisers; updatedAt and updatedBy stay unset.
    static const AiSettings settings;
    return settings;
}

Json aiSettingsToJson(const AiSettings& settings) {
    // The provider is stored by name rather than by number, so reordering the enum leaves stored
    // settings readable.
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
    // updatedAt isn't part of this JSON, though aiSettingsFromDocument reads it; a caller that
    // wants it stored has to add it.
    if (settings.updatedBy) json["updatedBy"] = toStd(*settings.updatedBy);
    return json;
}

FailureOr<AiSettings> aiSettingsFromDocument(const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    const AiSettings& fallback = AiSettings::defaults();
    AiSettings settings;
    // The fallback goes in as a name because the reader deals in text, and comes back out as an
    // id.
    settings.providerId = aiProviderIdFromName(read.text("providerId", aiProviderIdName(fallback.providerId)));
    settings.model = read.text("model", fallback.model);
    settings.temperature = read.number("temperature", fallback.temperature);
    // A stored 2048.9 reads as 2048; the two daily limits are cut the same way.
    settings.maxTokens = read.integer("maxTokens", fallback.maxTokens, RealNumbers::cutToWhole);
    settings.streaming = read.flag("streaming", fallback.streaming);
    settings.safetyEnabled = read.flag("safetyEnabled", fallback.safetyEnabled);
    settings.loggingEnabled = read.flag("loggingEnabled", fallback.loggingEnabled);
    settings.dailyRequestLimit = read.integer("dailyRequestLimit", fallback.dailyRequestLimit, RealNumbers::cutToWhole);
    settings.dailyTokenLimit = read.integer("dailyTokenLimit", fallback.dailyTokenLimit, RealNumbers::cutToWhole);
    settings.geminiApiKeyPlaceholder = read.text("geminiApiKeyPlaceholder", fallback.geminiApiKeyPlaceholder);
    settings.openAiApiKeyPlaceholder = read.text("openAiApiKeyPlaceholder", fallback.openAiApiKeyPlaceholder);
    settings.anthropicApiKeyPlaceholder = read.text("anthropicApiKeyPlaceholder", fallback.anthropicApiKeyPlaceholder);
    settings.deepSeekApiKeyPlaceholder = read.text("deepSeekApiKeyPlaceholder", fallback.deepSeekApiKeyPlaceholder);
    settings.updatedBy = read.optionalText("updatedBy");
    // The type is checked first so that an "updatedAt" of another kind leaves the member unset
    // instead of reaching the strict reader.
    if (const auto* updatedAt = read.value("updatedAt"); updatedAt && updatedAt->isTimestamp())
        settings.updatedAt = read.optionalTime("updatedAt");
    // No read above is checked on its own; failures come out here, so `settings` mustn't be used
    // before this point.
    return read.result(settings);
}

} // namespace morvik
