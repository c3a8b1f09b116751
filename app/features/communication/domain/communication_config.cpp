#include "app/features/communication/domain/communication_config.h"

#include "app/core/utils/date_time_text.h"

namespace morvik {

Json FcmGatewayConfig::toJson() const {
    return {{"enabled", enabled}, {"topicPrefix", toStd(topicPrefix)}, {"saveTokens", saveTokens}};
}

Json WhatsAppGatewayConfig::toJson() const {
    return {{"enabled", enabled},
            {"provider", toStd(provider)},
            {"apiBaseUrl", toStd(apiBaseUrl)},
            {"phoneNumberId", toStd(phoneNumberId)},
            {"businessAccountId", toStd(businessAccountId)},
            {"accessTokenRef", "secrets/whatsapp_access_token"},
            {"accessTokenPlaceholder", toStd(accessTokenPlaceholder)},
            {"defaultCountryCode", toStd(defaultCountryCode)}};
}

Json EmailGatewayConfig::toJson() const {
    return {{"enabled", enabled},
            {"provider", toStd(provider)},
            {"fromEmail", toStd(fromEmail)},
            {"fromName", toStd(fromName)},
            {"smtpHost", toStd(smtpHost)},
            {"smtpPort", smtpPort},
            {"smtpUser", toStd(smtpUser)},
            {"apiKeyRef", "secrets/email_api_key"},
            {"apiKeyPlaceholder", toStd(apiKeyPlaceholder)},
            {"useTls", useTls}};
}

Json SmsGatewayConfig::toJson() const {
    return {{"enabled", enabled},
            {"provider", toStd(provider)},
            {"apiBaseUrl", toStd(apiBaseUrl)},
            {"senderId", toStd(senderId)},
            {"apiKeyRef", "secrets/sms_api_key"},
            {"apiSecretRef", "secrets/sms_api_secret"},
            {"apiKeyPlaceholder", toStd(apiKeyPlaceholder)},
            {"apiSecretPlaceholder", toStd(apiSecretPlaceholder)},
            {"defaultCountryCode", toStd(defaultCountryCode)}};
}

Json CommunicationRateLimits::toJson() const {
    return {{"maxPerMinute", maxPerMinute},
            {"maxPerHour", maxPerHour},
            {"maxRetries", maxRetries},
            {"retryBackoffSeconds", retryBackoffSeconds}};
}

const CommunicationConfig& CommunicationConfig::defaults() {
    static const CommunicationConfig config;
    return config;
}

Json CommunicationConfig::toJson() const {
    Json json = Json::object();
    if (schoolId) json["schoolId"] = toStd(*schoolId);
    json["fcm"] = fcm.toJson();
    json["whatsapp"] = whatsapp.toJson();
    json["email"] = email.toJson();
    json["sms"] = sms.toJson();
    json["rateLimits"] = rateLimits.toJson();
    if (updatedAt) json["updatedAt"] = toStd(isoDateTimeText(*updatedAt));
    if (updatedBy) json["updatedBy"] = toStd(*updatedBy);
    return json;
}

} // namespace morvik
