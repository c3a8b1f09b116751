#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// Push messaging.
struct PushGatewayConfig {
    bool enabled = true;
    QString topicPrefix = QStringLiteral("school");
    bool saveTokens = true;

    bool operator==(const PushGatewayConfig&) const = default;
};

Json pushGatewayConfigToJson(const PushGatewayConfig& config);

// The WhatsApp Cloud API. The access token itself lives in the secret store named by "accessTokenRef".
struct WhatsAppGatewayConfig {
    bool enabled = false;
    QString provider = QStringLiteral("meta_cloud_api");
    QString apiBaseUrl = QStringLiteral("https://graph.facebook.com/v19.0");
    QString phoneNumberId{};
    QString businessAccountId{};
    QString accessTokenPlaceholder = QStringLiteral("YOUR_WHATSAPP_ACCESS_TOKEN");
    QString defaultCountryCode = QStringLiteral("91");

    bool operator==(const WhatsAppGatewayConfig&) const = default;
};

Json whatsAppGatewayConfigToJson(const WhatsAppGatewayConfig& config);

struct EmailGatewayConfig {
    bool enabled = false;
    QString provider = QStringLiteral("smtp");
    QString fromEmail = QStringLiteral("no-reply@morvik.app");
    QString fromName = QStringLiteral("School ERP");
    QString smtpHost{};
    qint64 smtpPort = 587;
    QString smtpUser{};
    QString apiKeyPlaceholder = QStringLiteral("YOUR_EMAIL_API_KEY");
    bool useTls = true;

    bool operator==(const EmailGatewayConfig&) const = default;
};

Json emailGatewayConfigToJson(const EmailGatewayConfig& config);

struct SmsGatewayConfig {
    bool enabled = false;
    QString provider = QStringLiteral("generic");
    QString apiBaseUrl{};
    QString senderId = QStringLiteral("MORVIK");
    QString apiKeyPlaceholder = QStringLiteral("YOUR_SMS_API_KEY");
    QString apiSecretPlaceholder = QStringLiteral("YOUR_SMS_API_SECRET");
    QString defaultCountryCode = QStringLiteral("91");

    bool operator==(const SmsGatewayConfig&) const = default;
};

Json smsGatewayConfigToJson(const SmsGatewayConfig& config);

struct CommunicationRateLimits {
    qint64 maxPerMinute = 60;
    qint64 maxPerHour = 1000;
    qint64 maxRetries = 3;
    qint64 retryBackoffSeconds = 30;

    bool operator==(const CommunicationRateLimits&) const = default;
};

Json communicationRateLimitsToJson(const CommunicationRateLimits& limits);

// How a school's communication channels are set up. It holds no credential: the placeholders only say
// whether one has been provisioned in the secret store.
struct CommunicationConfig {
    std::optional<QString> schoolId{};
    PushGatewayConfig push{};
    WhatsAppGatewayConfig whatsapp{};
    EmailGatewayConfig email{};
    SmsGatewayConfig sms{};
    CommunicationRateLimits rateLimits{};
    std::optional<QDateTime> updatedAt{};
    std::optional<QString> updatedBy{};

    // The built-in default every school starts from: every section's defaults, nothing optional set.
    static const CommunicationConfig& defaults();

    bool operator==(const CommunicationConfig&) const = default;
};

// The sections in order; "schoolId", "updatedAt" (ISO-8601 text) and "updatedBy" only when set.
Json communicationConfigToJson(const CommunicationConfig& config);
// A missing or null section or field takes its default and numbers are cut to whole ones; "updatedAt"
// is read from ISO-8601 text only (a stored timestamp reads as absent); keys not of the record are
// ignored. A field of another type fails the whole read.
FailureOr<CommunicationConfig> communicationConfigFromJson(const Json& json);

} // namespace morvik
