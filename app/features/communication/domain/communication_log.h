#pragma once

#include "app/core/push/communication_category.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// One entry of the delivery log: the outcome of one send.
struct CommunicationLog {
    // The document id; empty has the store make one.
    QString id;
    CommunicationChannel channel = CommunicationChannel::fcm;
    CommunicationCategory category = CommunicationCategory::general;
    DeliveryStatus status = DeliveryStatus::sent;
    // The message's title, the e-mail's subject, or for SMS the category's label.
    QString title;
    QString body;
    QDateTime createdAt;
    std::optional<QString> schoolId;
    std::optional<QString> userId;
    std::optional<QString> recipientAddress;
    std::optional<QString> recipientName;
    std::optional<QString> providerMessageId;
    std::optional<QString> error;
    qint64 attempts = 1;
    // The sender's details: the gateway provider, "simulated", a reason.
    Json metadata = Json::object();

    bool operator==(const CommunicationLog&) const = default;
};

} // namespace morvik
