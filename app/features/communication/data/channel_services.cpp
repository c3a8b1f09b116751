/*
 * Carries SMS, e-mail and WhatsApp sends up to the point where a gateway would take over. Each
 * send reads its channel's part of the configuration, builds a log entry from the message and its
 * context, and then ends in one of two ways: a failure when the channel is on with filled-in
 * credentials, a simulation otherwise. Both ways leave through logChannelSend, which completes the
 * entry and returns the result, so the metadata has to be set before that call.
 */
#include "app/features/communication/data/channel_services.h"

#include "app/core/utils/console.h"
#include "app/features/communication/data/channel_send_log.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "morvik/platform/clock.h"

#include <QtCore/QUuid>

namespace morvik {

namespace {

// Why a send was only simulated: the channel is off, or it is on without real credentials.
QString channelSimulatedReason(bool enabled) {
    // Asked only on the simulated path, which an enabled channel reaches only for want of
    // credentials, so the flag alone tells the two reasons apart.
    return enabled ? QStringLiteral("the gateway has no credentials") : QStringLiteral("the gateway is off");
}

// The random UUID keeps the ids of two simulated sends apart: "sms_sim_" is followed by 36
// characters, hyphens included.
QString newChannelMessageId(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A failed read is dropped here, so a configuration problem does not stop the send from being
// logged.
CommunicationConfig channelConfigOf(const ChannelServiceDeps& deps, const std::optional<QString>& schoolId) {
    FailureOr<CommunicationConfig> config = deps.config->getConfig(schoolId);
    return config ? *config : CommunicationConfig::defaults();
}

// Fills what is known before the outcome. Status, provider id, error and attempts are left to
// logChannelSend, the metadata to the caller; a missing log id becomes an empty string.
CommunicationLog channelLogEntry(const ChannelServiceDeps& deps, CommunicationChannel channel, QString title,
                                 QString body, const QString& address, const ChannelSendContext& context) {
    CommunicationLog entry;
    entry.id = context.logId.value_or(QString());
    entry.channel = channel;
    entry.category = context.category;
    entry.title = std::move(title);
    entry.body = std::move(body);
    entry.createdAt = deps.clock->now();
    entry.schoolId = context.schoolId;
    entry.userId = context.userId;
    entry.recipientName = context.recipientName;
    entry.recipientAddress = address;
    return entry;
}

} // namespace

SendResult SmsService::send(const QString& phone, const QString& body, const ChannelSendContext& context) const {
    const SmsGatewayConfig sms = channelConfigOf(deps_, context.schoolId).sms;
    // An SMS has no title of its own, so the category's label takes its place in the log.
    CommunicationLog entry = channelLogEntry(deps_, CommunicationChannel::sms,
                                             communicationCategoryLabel(context.category), body, phone, context);
    // With the channel on, a key of "your_key" is upper-cased, matches "YOUR_" and is simulated,
    // while "abc123" goes into this branch and is logged as failed.
    if (sms.enabled && !isCredentialPlaceholder(sms.apiKeyPlaceholder)) {
        entry.metadata = {{"provider", toStd(sms.provider)}};
        return logChannelSend(*deps_.log, std::move(entry),
                              SendResult::fail(QStringLiteral("SMS gateway not connected")));
    }
    // The three values go into one arg call, which fills the places in a single pass; in chained
    // calls a body containing "%1" could be altered by a later value.
    Console::writeLine(QStringLiteral("[SMS] simulated provider=%1 to=%2 body=%3").arg(sms.provider, phone, body));
    entry.metadata = {{"provider", toStd(sms.provider)}, {"senderId", toStd(sms.senderId)}, {"simulated", true}};
    return logChannelSend(*deps_.log, std::move(entry),
                          SendResult::simulation(newChannelMessageId("sms_sim_"), channelSimulatedReason(sms.enabled)));
}

SendResult EmailService::send(const QString& to, const QString& subject, const QString& body,
                              const ChannelSendContext& context) const {
    const EmailGatewayConfig email = channelConfigOf(deps_, context.schoolId).email;
    CommunicationLog entry = channelLogEntry(deps_, CommunicationChannel::email, subject, body, to, context);
    if (email.enabled && !isCredentialPlaceholder(email.apiKeyPlaceholder)) {
        entry.metadata = {{"provider", toStd(email.provider)}};
        return logChannelSend(*deps_.log, std::move(entry),
                              SendResult::fail(QStringLiteral("Email gateway not connected")));
    }
    // Prints the subject but not the body, unlike the SMS line.
    Console::writeLine(
        QStringLiteral("[Email] simulated provider=%1 to=%2 subject=%3").arg(email.provider, to, subject));
    entry.metadata = {{"provider", toStd(email.provider)}, {"fromEmail", toStd(email.fromEmail)}, {"simulated", true}};
    return logChannelSend(
        *deps_.log, std::move(entry),
        SendResult::simulation(newChannelMessageId("email_sim_"), channelSimulatedReason(email.enabled)));
}

SendResult WhatsAppService::send(const QString& phone, const QString& title, const QString& body,
                                 const ChannelSendContext& context, const std::optional<QString>&) const {
    const WhatsAppGatewayConfig whatsapp = channelConfigOf(deps_, context.schoolId).whatsapp;
    CommunicationLog entry = channelLogEntry(deps_, CommunicationChannel::whatsapp, title, body, phone, context);
    // Both parts are required: a filled-in token with an empty phoneNumberId still counts as no
    // credentials, and the send is simulated.
    const bool credentials =
        !isCredentialPlaceholder(whatsapp.accessTokenPlaceholder, PlaceholderMarkers::withChangeMe) &&
        !whatsapp.phoneNumberId.isEmpty();
    if (whatsapp.enabled && credentials)
        return logChannelSend(*deps_.log, std::move(entry),
                              SendResult::fail(QStringLiteral("WhatsApp gateway not connected")));
    // The live case has already returned, so an enabled channel here lacks credentials; the logged
    // URL and number id show which setup was incomplete.
    if (whatsapp.enabled) {
        entry.metadata = {{"reason", "placeholder_credentials"},
                          {"apiBaseUrl", toStd(whatsapp.apiBaseUrl)},
                          {"phoneNumberId", toStd(whatsapp.phoneNumberId)}};
    } else {
        entry.metadata = {{"reason", "whatsapp_disabled"}};
    }
    // Has to follow the branches, since each of them assigns the whole metadata and would wipe out
    // a flag set earlier.
    entry.metadata["simulated"] = true;
    return logChannelSend(
        *deps_.log, std::move(entry),
        SendResult::simulation(newChannelMessageId("wa_sim_"), channelSimulatedReason(whatsapp.enabled)));
}

} // namespace morvik
