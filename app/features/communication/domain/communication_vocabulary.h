#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The messaging vocabulary, stored by each value's exact name, in the order screens offer the values.
// A value's debug text is the type's name, a point and the value's name ("CommunicationChannel.sms").

// The channel a message goes over.
enum class CommunicationChannel { fcm, whatsapp, email, sms };

// The group a broadcast is meant for.
enum class CommunicationAudience { student, parent, teacher, staff, admin, superAdmin, all };

// Where an outbound message stands.
enum class DeliveryStatus { queued, processing, sent, delivered, failed, retrying, cancelled };

// Where a campaign stands.
enum class CampaignStatus { draft, scheduled, sending, sent, failed, cancelled };

QString communicationChannelName(CommunicationChannel channel);
QString communicationChannelLabel(CommunicationChannel channel);
QString communicationChannelDebugText(CommunicationChannel channel);
// The channel the text names exactly; none for any other text.
std::optional<CommunicationChannel> findCommunicationChannel(const QString& name);

QString communicationAudienceName(CommunicationAudience audience);
QString communicationAudienceDebugText(CommunicationAudience audience);
// Case and underscores do not matter (spaces and hyphens do); anything else is `all`.
CommunicationAudience communicationAudienceFromString(const QString& text);

QString deliveryStatusName(DeliveryStatus status);
QString deliveryStatusLabel(DeliveryStatus status);
QString deliveryStatusDebugText(DeliveryStatus status);
// The status the text names exactly; none for any other text.
std::optional<DeliveryStatus> findDeliveryStatus(const QString& name);

QString campaignStatusName(CampaignStatus status);
QString campaignStatusLabel(CampaignStatus status);
QString campaignStatusDebugText(CampaignStatus status);
// The status the text names exactly; none for any other text.
std::optional<CampaignStatus> findCampaignStatus(const QString& name);

} // namespace morvik
