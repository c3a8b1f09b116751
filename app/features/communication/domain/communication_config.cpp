#include "app/features/communication/domain/communication_config.h"

#include "app/core/utils/date_time_text.h"

namespace morvik {

Json pushGatewayConfigToJson(const PushGatewayConfig& config) {
    return {{"enabled", config.enabled}, {"topicPrefix", toStd(config.topicPrefix)}, {"saveTokens", config.saveTokens}};
}

Json whatsAppGatewayConfigToJson(const WhatsAppGatewayConfig& config) {
    return {{"enabled", config.enabled},
            {"provider", toStd(config.provider)},
            {"apiBaseUrl", toStd(config.apiBaseUrl)},
            {"phoneNumberId", toStd(config.phoneNumberId)},
            {"businessAccountId", toStd(config.businessAccountId)},
            {"accessTokenRef", "secrets/whatsapp_access_token"},
            {"accessTokenPlaceholder", toStd(config.accessTokenPlaceholder)},
            {"defaultCountryCode", toStd(config.defaultCountryCode)}};
}

Json emailGatewayConfigToJson(const EmailGatewayConfig& config) {
    return {{"enabled", config.enabled},
            {"provider", toStd(config.provider)},
            {"fromEmail", toStd(config.fromEmail)},
            {"fromName", toStd(config.fromName)},
            {"smtpHost", toStd(config.smtpHost)},
            {"smtpPort", config.smtpPort},
            {"smtpUser", toStd(config.smtpUser)},
            {"apiKeyRef", "secrets/email_api_key"},
            {"apiKeyPlaceholder", toStd(config.apiKeyPlaceholder)},
            {"useTls", config.useTls}};
}

Json smsGatewayConfigToJson(const SmsGatewayConfig& config) {
    return {{"enabled", config.enabled},
            {"provider", toStd(config.provider)},
            {"apiBaseUrl", toStd(config.apiBaseUrl)},
            {"senderId", toStd(config.senderId)},
            {"apiKeyRef", "secrets/sms_api_key"},
            {"apiSecretRef", "secrets/sms_api_secret"},
            {"apiKeyPlaceholder", toStd(config.apiKeyPlaceholder)},
            {"apiSecretPlaceholder", toStd(config.apiSecretPlaceholder)},
            {"defaultCountryCode", toStd(config.defaultCountryCode)}};
}

Json communicationRateLimitsToJson(const CommunicationRateLimits& limits) {
    return {{"maxPerMinute", limits.maxPerMinute},
            {"maxPerHour", limits.maxPerHour},
            {"maxRetries", limits.maxRetries},
            {"retryBackoffSeconds", limits.retryBackoffSeconds}};
}

const CommunicationConfig& CommunicationConfig::defaults() {
    static const CommunicationConfig config;
    return config;
}

Json communicationConfigToJson(const CommunicationConfig& config) {
    Json json = Json::object();
    if (config.schoolId) json["schoolId"] = toStd(*config.schoolId);
    json["fcm"] = pushGatewayConfigToJson(config.push);
    json["whatsapp"] = whatsAppGatewayConfigToJson(config.whatsapp);
    json["email"] = emailGatewayConfigToJson(config.email);
    json["sms"] = smsGatewayConfigToJson(config.sms);
    json["rateLimits"] = communicationRateLimitsToJson(config.rateLimits);
    if (config.updatedAt) json["updatedAt"] = toStd(isoDateTimeText(*config.updatedAt));
    if (config.updatedBy) json["updatedBy"] = toStd(*config.updatedBy);
    return json;
}

} // namespace morvik
