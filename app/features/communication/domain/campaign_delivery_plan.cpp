/*
 * Plans a campaign's delivery without sending anything: each channel is paired with each
 * recipient, and a pair becomes either a ready message or an entry among the unreachable. `of`
 * lets one helper decide the address for a channel, and a missing address is what makes a
 * recipient unreachable there. `CampaignUnreachable::text` words such a group for display.
 */
#include "app/features/communication/domain/campaign_delivery_plan.h"

namespace morvik {

namespace {

// What a channel needs of a recipient: a mobile number, an e-mail address or an app account.
std::optional<QString> campaignAddressOf(const CampaignRecipient& recipient, CommunicationChannel channel) {
    // Blank text counts as missing, and a found address is trimmed: " 555 " gives "555", while a
    // lone space gives nullopt.
    const auto present = [](const std::optional<QString>& text) -> std::optional<QString> {
        if (!text || text->trimmed().isEmpty()) return std::nullopt;
        return text->trimmed();
    };
    switch (channel) {
    case CommunicationChannel::sms:
    case CommunicationChannel::whatsapp:
        return present(recipient.phone);
    case CommunicationChannel::email:
        return present(recipient.email);
    case CommunicationChannel::fcm:
        break;
    }
    return present(recipient.userId);
}

// Names what `campaignAddressOf` looks for on the same channel, so the two switches must change
// together.
QString campaignMissingAddressText(CommunicationChannel channel) {
    switch (channel) {
    case CommunicationChannel::sms:
    case CommunicationChannel::whatsapp:
        return QStringLiteral("mobile number");
    case CommunicationChannel::email:
        return QStringLiteral("e-mail address");
    case CommunicationChannel::fcm:
        break;
    }
    return QStringLiteral("app account");
}

Json campaignDataOf(const CommunicationCampaign& campaign) {
    return Json{{"campaignId", toStd(campaign.id)}, {"priority", toStd(campaign.priority)}};
}

} // namespace

// One parent without a phone gives "1 parent has no mobile number" for SMS; three recipients of
// mixed kinds give "3 recipients have no mobile number".
QString CampaignUnreachable::text() const {
    const bool allParents = std::all_of(recipients.begin(), recipients.end(), [](const CampaignRecipient& r) {
        return r.kind == CampaignRecipient::Kind::parent;
    });
    const bool one = recipients.size() == 1;
    const QString noun = allParents ? (one ? QStringLiteral("parent") : QStringLiteral("parents"))
                                    : (one ? QStringLiteral("recipient") : QStringLiteral("recipients"));
    return QStringLiteral("%1 %2 %3 no %4")
        .arg(QString::number(recipients.size()), noun, one ? QStringLiteral("has") : QStringLiteral("have"),
             campaignMissingAddressText(channel));
}

CampaignDeliveryPlan CampaignDeliveryPlan::of(const CommunicationCampaign& campaign,
                                              const std::vector<CampaignRecipient>& recipients) {
    CampaignDeliveryPlan plan;
    for (const CommunicationChannel channel : campaign.channels) {
        // One group per channel, so a recipient with a phone but no e-mail address can have an SMS
        // item and still be listed as unreachable for e-mail.
        CampaignUnreachable unreachable{channel, {}};
        for (const CampaignRecipient& recipient : recipients) {
            const std::optional<QString> address = campaignAddressOf(recipient, channel);
            if (!address) {
                unreachable.recipients.push_back(recipient);
                continue;
            }
            OutboundMessage message;
            message.channel = channel;
            message.category = campaign.category;
            message.title = campaign.title;
            message.body = campaign.body;
            message.schoolId = campaign.schoolId;
            message.userId = recipient.userId;
            // For `fcm` the address is the trimmed user id, since that channel reaches an app
            // account.
            message.recipientAddress = address;
            message.recipientName = recipient.name;
            message.data = campaignDataOf(campaign);
            // The id is built from campaign, channel and recipient, so planning the same campaign
            // again gives the same ids, and one recipient's channels stay distinct.
            plan.items.push_back(
                {campaign.id + QLatin1Char('_') + communicationChannelName(channel) + QLatin1Char('_') + recipient.id,
                 std::move(message)});
        }
        // Channels that reach everyone leave no group, so an empty `unreachable` means that no
        // recipient was missed.
        if (!unreachable.recipients.empty()) plan.unreachable.push_back(std::move(unreachable));
    }
    return plan;
}

} // namespace morvik
