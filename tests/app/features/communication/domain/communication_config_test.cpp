/*
 * Checks how a stored JSON document becomes a CommunicationConfig and how a record survives being
 * written and read again. A table pairs each document with a check of the resulting record, or
 * with no check where the read must fail, and one test walks that table. The cases draw the
 * reader's line: absent or null values become defaults, while a value of the wrong type rejects
 * the whole document.
 */
#include "app/features/communication/domain/communication_config.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// A stored configuration document (as JSON) and what it reads as.
struct ConfigReadCase {
    const char* name;
    Json stored;
    // None: the whole read fails.
    std::function<void(const CommunicationConfig&)> check;
};

const std::vector<ConfigReadCase> configReadCases{
    {"a missing sms section takes every SMS default",
     {{"fcm", {{"enabled", false}}}, {"email", {{"enabled", true}}}},
     [](const CommunicationConfig& config) {
         // Equality covers the section as a whole; the literals below pin two of the defaults
         // themselves, which this comparison would let change unnoticed.
         EXPECT_EQ(config.sms, SmsGatewayConfig{});
         EXPECT_EQ(config.sms.senderId, "MORVIK");
         EXPECT_EQ(config.sms.defaultCountryCode, "91");
         EXPECT_FALSE(config.push.enabled);
         EXPECT_TRUE(config.email.enabled);
     }},
    {"null sections and fields take their defaults",
     {{"sms", nullptr}, {"whatsapp", {{"provider", nullptr}, {"enabled", nullptr}}}},
     [](const CommunicationConfig& config) { EXPECT_EQ(config, CommunicationConfig::defaults()); }},
    {"a real port is cut to a whole one",
     {{"email", {{"smtpPort", 587.9}}}, {"rateLimits", {{"maxRetries", 2.9}, {"retryBackoffSeconds", 45}}}},
     [](const CommunicationConfig& config) {
         // The fraction is dropped, not rounded: 587.9 gives 587 and 2.9 gives 2, where rounding
         // would give 588 and 3.
         EXPECT_EQ(config.email.smtpPort, 587);
         EXPECT_EQ(config.rateLimits.maxRetries, 2);
         EXPECT_EQ(config.rateLimits.retryBackoffSeconds, 45);
     }},
    {"a port stored as text fails the whole read", {{"email", {{"smtpPort", "587"}}}}, nullptr},
    {"a number where text belongs fails the whole read", {{"sms", {{"senderId", 5}}}}, nullptr},
    {"text where a flag belongs fails the whole read", {{"fcm", {{"enabled", "yes"}}}}, nullptr},
    {"a section that is no object fails the whole read", {{"whatsapp", "off"}}, nullptr},
    {"the server time of a save reads as absent; the provisioning keys are ignored",
     {{"schoolId", "school-a"},
      {"tenantId", "tenant-a"},
      {"updatedAt", {{"$timestamp", {{"seconds", 1}, {"nanoseconds", 0}}}}},
      {"updatedBy", "system"},
      {"sms", {{"apiKeyRef", "secrets/sms_api_key"}}}},
     [](const CommunicationConfig& config) {
         EXPECT_EQ(config.schoolId, "school-a");
         // The stored value is an object, not text, yet it leaves the field empty instead of
         // failing the read as other wrong types do.
         EXPECT_EQ(config.updatedAt, std::nullopt);
         EXPECT_EQ(config.updatedBy, "system");
     }},
    {"ISO text of the update time is read",
     {{"updatedAt", "2026-06-01T09:30:00.000"}},
     [](const CommunicationConfig& config) {
         // The stored text carries no offset and the expected value is in local time, so 09:30
         // stays 09:30 on the local clock.
         EXPECT_EQ(config.updatedAt, QDateTime(QDate(2026, 6, 1), QTime(9, 30)));
     }},
};

TEST(CommunicationConfigForm, ReadsStoredDocumentsByTheirRules) {
    for (const ConfigReadCase& c : configReadCases) {
        SCOPED_TRACE(c.name);
        const FailureOr<CommunicationConfig> read = communicationConfigFromJson(c.stored);
        // An empty function marks a document that must be rejected. Calling it would throw, so the
        // loop moves on here.
        if (!c.check) {
            EXPECT_FALSE(read);
            continue;
        }
        // The check dereferences the result, so a failed read has to end the test here; the cases
        // after it then do not run.
        ASSERT_TRUE(read) << read.failure().message.toStdString();
        c.check(*read);
    }
}

TEST(CommunicationConfigForm, TheWrittenFormReadsBackAsTheRecord) {
    // A field lost in writing shows up only if its value here differs from the default, so a new
    // field needs its own line with some other value.
    CommunicationConfig config;
    config.schoolId = QStringLiteral("school-a");
    config.whatsapp.enabled = true;
    config.whatsapp.phoneNumberId = QStringLiteral("1234");
    config.email.smtpPort = 2525;
    config.rateLimits.maxRetries = 5;
    // The written form of this time has to be one the reader accepts, unlike the server timestamp
    // object in the table above.
    config.updatedAt = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
    config.updatedBy = QStringLiteral("admin-a");
    const FailureOr<CommunicationConfig> read = communicationConfigFromJson(communicationConfigToJson(config));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, config);
}

} // namespace
} // namespace morvik
