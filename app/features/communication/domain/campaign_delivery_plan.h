#pragma once

#include "app/features/communication/domain/communication_campaign.h"
#include "app/features/communication/domain/outbound_message.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <optional>
#include <vector>

namespace morvik {

// One person a campaign reaches, with what each channel needs to reach them.
struct CampaignRecipient {
    enum class Kind { parent, user };

    // The parent's record id or the user's uid (a parent's account carries the record's id).
    QString id;
    Kind kind = Kind::user;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    // The account whose devices a push reaches; none without an account.
    std::optional<QString> userId;

    bool operator==(const CampaignRecipient&) const = default;
};

// Who of a channel's audience could not be reached: no number, address or account.
struct CampaignUnreachable {
    CommunicationChannel channel = CommunicationChannel::sms;
    std::vector<CampaignRecipient> recipients;

    // "12 parents have no mobile number", "1 user has no e-mail address".
    QString text() const;
    bool operator==(const CampaignUnreachable&) const = default;
};

// The queue items of a campaign, one per recipient and channel, and who each channel leaves out.
struct CampaignDeliveryPlan {
    struct Item {
        // The queue item's id: the campaign, the channel and the recipient, so that sending again finds it.
        QString key;
        OutboundMessage message;
    };

    std::vector<Item> items;
    std::vector<CampaignUnreachable> unreachable; // in the campaign's channel order, only channels that leave any out

    static CampaignDeliveryPlan of(const CommunicationCampaign& campaign,
                                   const std::vector<CampaignRecipient>& recipients);
};

} // namespace morvik
