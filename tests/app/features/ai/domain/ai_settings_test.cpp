/*
 * Checks the JSON form of the AI settings: the defaults with their fixed member order, then a
 * changed value that adds a member.
 */
#include "app/features/ai/domain/ai_settings.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(AiSettings, TheDefaultIsTheMockProviderWithPlaceholderKeysInTheirFixedOrder) {
    const Json json = aiSettingsToJson(AiSettings::defaults());
    std::vector<std::string> keys;
    // Collecting the names in iteration order lets a single comparison catch a missing, an extra
    // and a moved member.
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"providerId", "model", "temperature", "maxTokens", "streaming",
                                              "safetyEnabled", "loggingEnabled", "dailyRequestLimit", "dailyTokenLimit",
                                              "geminiApiKeyRef", "openAiApiKeyRef", "anthropicApiKeyRef",
                                              "deepSeekApiKeyRef", "geminiApiKeyPlaceholder", "openAiApiKeyPlaceholder",
                                              "anthropicApiKeyPlaceholder", "deepSeekApiKeyPlaceholder"}));
    EXPECT_EQ(json["providerId"], "mock");
    EXPECT_EQ(json["model"], "mock-school-gpt");
    EXPECT_DOUBLE_EQ(json["temperature"].get<double>(), 0.7);
    // The type is checked and not the value: a count written as 2048.0, say, would fail here.
    EXPECT_TRUE(json["maxTokens"].is_number_integer());
    EXPECT_EQ(json["dailyTokenLimit"], 200000);
    EXPECT_EQ(json["deepSeekApiKeyRef"], "secrets/deepseek_api_key");
    EXPECT_EQ(json["openAiApiKeyPlaceholder"], "YOUR_OPENAI_API_KEY");

    // A fresh value with only two members changed shows that updatedBy is written once it is set,
    // although the defaults above leave it out.
    AiSettings saved;
    saved.providerId = AiProviderId::openAi;
    saved.updatedBy = QStringLiteral("u-1");
    EXPECT_EQ(aiSettingsToJson(saved)["providerId"], "openAi");
    EXPECT_EQ(aiSettingsToJson(saved)["updatedBy"], "u-1");
}

} // namespace
} // namespace morvik
