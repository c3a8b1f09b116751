#include "app/features/communication/domain/communication_config.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

std::vector<std::string> keysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    return keys;
}

TEST(CommunicationConfig, TheDefaultStartsWithPushOnlyAndNamesNoCredential) {
    const Json json = communicationConfigToJson(CommunicationConfig::defaults());
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"fcm", "whatsapp", "email", "sms", "rateLimits"}));
    EXPECT_EQ(json["fcm"], (Json{{"enabled", true}, {"topicPrefix", "school"}, {"saveTokens", true}}));
    EXPECT_EQ(keysOf(json["whatsapp"]),
              (std::vector<std::string>{"enabled", "provider", "apiBaseUrl", "phoneNumberId", "businessAccountId",
                                        "accessTokenRef", "accessTokenPlaceholder", "defaultCountryCode"}));
    EXPECT_EQ(keysOf(json["email"]),
              (std::vector<std::string>{"enabled", "provider", "fromEmail", "fromName", "smtpHost", "smtpPort",
                                        "smtpUser", "apiKeyRef", "apiKeyPlaceholder", "useTls"}));
    EXPECT_EQ(keysOf(json["sms"]),
              (std::vector<std::string>{"enabled", "provider", "apiBaseUrl", "senderId", "apiKeyRef", "apiSecretRef",
                                        "apiKeyPlaceholder", "apiSecretPlaceholder", "defaultCountryCode"}));
    EXPECT_FALSE(json["whatsapp"]["enabled"].get<bool>());
    EXPECT_FALSE(json["email"]["enabled"].get<bool>());
    EXPECT_FALSE(json["sms"]["enabled"].get<bool>());
    EXPECT_EQ(json["sms"]["senderId"], "MORVIK");
    EXPECT_EQ(json["email"]["smtpPort"], 587);
    EXPECT_EQ(json["whatsapp"]["accessTokenRef"], "secrets/whatsapp_access_token");
    EXPECT_EQ(json["rateLimits"],
              (Json{{"maxPerMinute", 60}, {"maxPerHour", 1000}, {"maxRetries", 3}, {"retryBackoffSeconds", 30}}));
}

TEST(CommunicationConfig, OptionalFieldsAppearOnlyWhenSet) {
    const CommunicationConfig config{.schoolId = QStringLiteral("s-1"),
                                     .updatedAt = QDateTime(QDate(2026, 6, 1), QTime(9, 30)),
                                     .updatedBy = QStringLiteral("u-1")};
    const Json json = communicationConfigToJson(config);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"schoolId", "fcm", "whatsapp", "email", "sms", "rateLimits",
                                                      "updatedAt", "updatedBy"}));
    EXPECT_EQ(json["updatedAt"], "2026-06-01T09:30:00.000");
}

} // namespace
} // namespace morvik
