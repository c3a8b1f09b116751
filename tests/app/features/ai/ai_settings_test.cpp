/*
 * Pins down the AI settings as a value, with no store or screen involved. Settings are written to
 * JSON with a fixed member order and read back from a stored document, where missing members take
 * the defaults and a wrong type in the members tried below makes the read fail. The provider name
 * and the placeholder check are tested apart, since they decide which provider is named and
 * whether a key counts as real.
 */
#include "app/features/ai/domain/ai_settings.h"

#include "morvik/platform/document_value.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(AiSettings, TheDefaultIsTheMockProviderWithPlaceholderKeysInTheirFixedOrder) {
    const Json json = aiSettingsToJson(AiSettings::defaults());
    std::vector<std::string> keys;
    // The expected order is not alphabetical, so the JSON type has to keep members in the order
    // they were added. The list also has no updatedBy or updatedAt: those are left out while
    // unset.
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
    EXPECT_TRUE(json["maxTokens"].is_number_integer());
    EXPECT_EQ(json["dailyTokenLimit"], 200000);
    EXPECT_EQ(json["deepSeekApiKeyRef"], "secrets/deepseek_api_key");
    EXPECT_EQ(json["openAiApiKeyPlaceholder"], "YOUR_OPENAI_API_KEY");

    // Once updatedBy has a value it is written, and the provider appears by its short name,
    // without the type prefix that aiProviderIdText gives.
    AiSettings saved;
    saved.providerId = AiProviderId::openAi;
    saved.updatedBy = QStringLiteral("u-1");
    EXPECT_EQ(aiSettingsToJson(saved)["providerId"], "openAi");
    EXPECT_EQ(aiSettingsToJson(saved)["updatedBy"], "u-1");
}

TEST(AiSettings, CountsBlankAndMarkedKeysAsPlaceholdersButNotARealKeyWithSpaces) {
    struct Case {
        const char* key;
        bool placeholder;
    };
    // Letter case is ignored, and a marker counts anywhere in the text: "sk-your_own" is a
    // placeholder because of the "your_" in its middle. Spaces alone count as blank, while spaces
    // around a real key do not make it a placeholder.
    for (const Case& c :
         {Case{"", true}, Case{"   ", true}, Case{"your_gemini_api_key", true}, Case{"my-Placeholder-key", true},
          Case{"sk-your_own", true}, Case{"  sk-live-1  ", false}, Case{"AIza-real", false}})
        EXPECT_EQ(AiSettings::isPlaceholderKey(QString::fromUtf8(c.key)), c.placeholder) << c.key;
}

TEST(AiSettings, NamesEachProviderAndReadsOnlyAnExactNameAsItself) {
    EXPECT_EQ(aiProviderIdText(AiProviderId::mock), QStringLiteral("AiProviderId.mock"));
    EXPECT_EQ(aiProviderIdText(AiProviderId::deepSeek), QStringLiteral("AiProviderId.deepSeek"));
    EXPECT_EQ(aiProviderIdFromName(QStringLiteral("openAi")), AiProviderId::openAi);
    // One letter in the wrong case is enough to miss. An unknown name falls back to the mock
    // provider and does not raise an error.
    EXPECT_EQ(aiProviderIdFromName(QStringLiteral("openai")), AiProviderId::mock);
    EXPECT_EQ(aiProviderIdFromName(QStringLiteral("claude")), AiProviderId::mock);
}

TEST(AiSettings, ReadsAStoredDocumentMemberByMemberAndFailsOnAWrongType) {
    // An empty document is a valid one and yields the defaults.
    const auto empty = aiSettingsFromDocument(DocumentMap{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->providerId, AiProviderId::mock);
    EXPECT_EQ(empty->model, QStringLiteral("mock-school-gpt"));
    EXPECT_EQ(empty->dailyRequestLimit, 200);
    EXPECT_EQ(empty->geminiApiKeyPlaceholder, QStringLiteral("YOUR_GEMINI_API_KEY"));
    EXPECT_FALSE(empty->updatedAt);

    const QDateTime saved(QDate(2026, 3, 2), QTime(8, 30));
    // Shows the number rules. 1024.9 is cut to 1024, not rounded to 1025; a stored 0 stays 0 and
    // is not taken for a missing limit of 200; a whole number is accepted for the temperature. The
    // schoolId member does not disturb the read.
    const auto stored = aiSettingsFromDocument(DocumentMap{{"providerId", "gemini"},
                                                           {"maxTokens", 1024.9},
                                                           {"dailyRequestLimit", qint64(0)},
                                                           {"streaming", false},
                                                           {"temperature", qint64(1)},
                                                           {"updatedBy", "u-1"},
                                                           {"updatedAt", Timestamp::fromDateTime(saved)},
                                                           {"schoolId", "s-1"}});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->providerId, AiProviderId::gemini);
    EXPECT_EQ(stored->maxTokens, 1024);
    EXPECT_EQ(stored->dailyRequestLimit, 0);
    EXPECT_FALSE(stored->streaming);
    EXPECT_DOUBLE_EQ(stored->temperature, 1.0);
    EXPECT_EQ(stored->updatedBy, QStringLiteral("u-1"));
    EXPECT_EQ(stored->updatedAt, saved);
    // The date is more lenient than the other members: text in its place reads as no date, and the
    // read still succeeds.
    EXPECT_FALSE(aiSettingsFromDocument(DocumentMap{{"updatedAt", "yesterday"}})->updatedAt);

    // Each document holds a single wrong member, so each failure can be traced to that member
    // alone.
    for (const DocumentMap& wrong : {DocumentMap{{"providerId", qint64(3)}}, DocumentMap{{"temperature", "hot"}},
                                     DocumentMap{{"loggingEnabled", "yes"}}})
        EXPECT_FALSE(aiSettingsFromDocument(wrong));
}

} // namespace
} // namespace morvik
