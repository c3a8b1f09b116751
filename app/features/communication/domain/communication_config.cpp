/*
 * Turns the communication configuration into JSON and back, section by section. Writing nests one
 * object per section under its key. Reading starts from default-constructed structs, whose member
 * values serve as the fallbacks, and passes each section through its own strict reader. The first
 * failure among the sections is carried along in one shared variable and decides the result at the
 * end. A field added to a section has to be entered in both its writer and its reader, or it is
 * lost on a round trip.
 */
#include "app/features/communication/domain/communication_config.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

Json pushGatewayConfigToJson(const PushGatewayConfig& config) {
    return {{"enabled", config.enabled}, {"topicPrefix", toStd(config.topicPrefix)}, {"saveTokens", config.saveTokens}};
}

// The "accessTokenRef" value is a fixed text and not a member of the struct, so it is the same for
// every configuration; the matching reader does not look at it.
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

// As with WhatsApp, "apiKeyRef" is a constant naming where the key is kept; only the placeholder
// comes from the configuration.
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

// Two constant references are written here, one for the key and one for the secret, each with its
// own placeholder field.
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

// The local static is built on the first call and lives until the program ends, so callers may
// keep the reference. Being const, it must be copied before anything is changed.
const CommunicationConfig& CommunicationConfig::defaults() {
    static const CommunicationConfig config;
    return config;
}

Json communicationConfigToJson(const CommunicationConfig& config) {
    Json json = Json::object();
    // An unset optional leaves its key out instead of writing null, so a configuration equal to
    // the defaults yields just the five section objects.
    if (config.schoolId) json["schoolId"] = toStd(*config.schoolId);
    // The member is called `push`, but the stored key is "fcm"; the reader uses the same key, and
    // changing one side alone would make stored push settings read as defaults.
    json["fcm"] = pushGatewayConfigToJson(config.push);
    json["whatsapp"] = whatsAppGatewayConfigToJson(config.whatsapp);
    json["email"] = emailGatewayConfigToJson(config.email);
    json["sms"] = smsGatewayConfigToJson(config.sms);
    json["rateLimits"] = communicationRateLimitsToJson(config.rateLimits);
    if (config.updatedAt) json["updatedAt"] = toStd(isoDateTimeText(*config.updatedAt));
    if (config.updatedBy) json["updatedBy"] = toStd(*config.updatedBy);
    return json;
}

namespace {

// One section's fields, read strictly; a missing or null section reads as an empty one.
class ConfigSectionReader {
public:
    ConfigSectionReader(JsonFieldReader& config, const char* key)
        : section_(config.map(key)), fields_(section_, FieldReadMode::strict) {}

    JsonFieldReader& fields() { return fields_; }

private:
    // Must stay declared before `fields_`: members are initialised in declaration order, and
    // `fields_` is constructed from this one.
    Json section_;
    JsonFieldReader fields_;
};

// The fresh struct supplies the fallbacks: each read passes the member's current value, which is
// still its default, so the defaults are stated only in the struct.
PushGatewayConfig pushGatewayConfigFromJson(JsonFieldReader& read) {
    PushGatewayConfig config;
    config.enabled = read.flag("enabled", config.enabled);
    config.topicPrefix = read.text("topicPrefix", config.topicPrefix);
    config.saveTokens = read.flag("saveTokens", config.saveTokens);
    return config;
}

WhatsAppGatewayConfig whatsAppGatewayConfigFromJson(JsonFieldReader& read) {
    WhatsAppGatewayConfig config;
    config.enabled = read.flag("enabled", config.enabled);
    config.provider = read.text("provider", config.provider);
    config.apiBaseUrl = read.text("apiBaseUrl", config.apiBaseUrl);
    config.phoneNumberId = read.text("phoneNumberId", config.phoneNumberId);
    config.businessAccountId = read.text("businessAccountId", config.businessAccountId);
    config.accessTokenPlaceholder = read.text("accessTokenPlaceholder", config.accessTokenPlaceholder);
    config.defaultCountryCode = read.text("defaultCountryCode", config.defaultCountryCode);
    return config;
}

EmailGatewayConfig emailGatewayConfigFromJson(JsonFieldReader& read) {
    EmailGatewayConfig config;
    config.enabled = read.flag("enabled", config.enabled);
    config.provider = read.text("provider", config.provider);
    config.fromEmail = read.text("fromEmail", config.fromEmail);
    config.fromName = read.text("fromName", config.fromName);
    config.smtpHost = read.text("smtpHost", config.smtpHost);
    // A port stored as a real number is cut, not rounded: 587.9 becomes 587. No range is checked
    // here, so a caller needing a valid port has to check it.
    config.smtpPort = read.integer("smtpPort", config.smtpPort, RealNumbers::cutToWhole);
    config.smtpUser = read.text("smtpUser", config.smtpUser);
    config.apiKeyPlaceholder = read.text("apiKeyPlaceholder", config.apiKeyPlaceholder);
    config.useTls = read.flag("useTls", config.useTls);
    return config;
}

SmsGatewayConfig smsGatewayConfigFromJson(JsonFieldReader& read) {
    SmsGatewayConfig config;
    config.enabled = read.flag("enabled", config.enabled);
    config.provider = read.text("provider", config.provider);
    config.apiBaseUrl = read.text("apiBaseUrl", config.apiBaseUrl);
    config.senderId = read.text("senderId", config.senderId);
    config.apiKeyPlaceholder = read.text("apiKeyPlaceholder", config.apiKeyPlaceholder);
    config.apiSecretPlaceholder = read.text("apiSecretPlaceholder", config.apiSecretPlaceholder);
    config.defaultCountryCode = read.text("defaultCountryCode", config.defaultCountryCode);
    return config;
}

// The limits are taken as stored, including zero or negative numbers; only their type is checked
// on reading.
CommunicationRateLimits communicationRateLimitsFromJson(JsonFieldReader& read) {
    CommunicationRateLimits limits;
    limits.maxPerMinute = read.integer("maxPerMinute", limits.maxPerMinute, RealNumbers::cutToWhole);
    limits.maxPerHour = read.integer("maxPerHour", limits.maxPerHour, RealNumbers::cutToWhole);
    limits.maxRetries = read.integer("maxRetries", limits.maxRetries, RealNumbers::cutToWhole);
    limits.retryBackoffSeconds =
        read.integer("retryBackoffSeconds", limits.retryBackoffSeconds, RealNumbers::cutToWhole);
    return limits;
}

// Reads one section into its member and records its failure. The section is assigned even when a
// field failed, so the configuration may be used only after `failure` has been checked.
template <class Section, class Read>
void readConfigSection(JsonFieldReader& config, const char* key, Section& section, std::optional<Failure>& failure,
                       Read read) {
    // Named and kept to the end of the function because the error is asked for after the fields
    // have been read.
    ConfigSectionReader reader(config, key);
    section = read(reader.fields());
    // Keeps the earliest failure: if both "email" and "sms" are malformed, the one from "email" is
    // reported, since it is read first.
    if (!failure) failure = reader.fields().error();
}

} // namespace

FailureOr<CommunicationConfig> communicationConfigFromJson(const Json& json) {
    // Checked before the reader is made, because the lookups below expect an object.
    if (!json.is_object()) return GenericFailure(QStringLiteral("A communication configuration is not an object"));
    JsonFieldReader fields(json, FieldReadMode::strict);
    CommunicationConfig config;
    config.schoolId = fields.optionalText("schoolId");
    std::optional<Failure> failure;
    readConfigSection(fields, "fcm", config.push, failure, pushGatewayConfigFromJson);
    readConfigSection(fields, "whatsapp", config.whatsapp, failure, whatsAppGatewayConfigFromJson);
    readConfigSection(fields, "email", config.email, failure, emailGatewayConfigFromJson);
    readConfigSection(fields, "sms", config.sms, failure, smsGatewayConfigFromJson);
    readConfigSection(fields, "rateLimits", config.rateLimits, failure, communicationRateLimitsFromJson);
    // Looked up directly and not through the strict reader, so that a value that is not text is
    // passed over instead of failing the read.
    if (const auto updatedAt = json.find("updatedAt"); updatedAt != json.end() && updatedAt->is_string())
        config.updatedAt = parseIsoDateTime(fromStd(updatedAt->get<std::string>()));
    config.updatedBy = fields.optionalText("updatedBy");
    // Each section has a reader of its own, so `fields` does not stand for their errors; they have
    // to be returned here before its result is built.
    if (failure) return *failure;
    return fields.result(std::move(config));
}

} // namespace morvik
