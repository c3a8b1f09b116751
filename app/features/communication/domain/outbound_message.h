#pragma once

#include "app/core/push/communication_category.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <map>
#include <optional>

namespace morvik {

// One message over one channel. `priority` and `maxRetries` are carried and stored only: nothing orders
// by the one, and the queue takes its retry limit from the school's gateway configuration.
struct OutboundMessage {
    // In a queue item, the queue document's id.
    std::optional<QString> id;
    CommunicationChannel channel = CommunicationChannel::fcm;
    CommunicationCategory category = CommunicationCategory::general;
    // The title, or an e-mail's subject.
    QString title;
    QString body;
    // Selects the school's gateway configuration.
    std::optional<QString> schoolId;
    // For push, the user whose in-app notifications receive it; else only recorded in the delivery log.
    std::optional<QString> userId;
    // Phone number, e-mail address or (push) user id.
    std::optional<QString> recipientAddress;
    std::optional<QString> recipientName;
    // The group a push broadcast is for.
    std::optional<CommunicationAudience> audience;
    std::optional<QString> templateId;
    // Template variables, carried and stored, never substituted.
    std::map<QString, QString> variables;
    // Extra data handed to push messaging.
    Json data = Json::object();
    qint64 priority = 0;
    qint64 maxRetries = 3;

    bool operator==(const OutboundMessage&) const = default;
};

// One item of the outbound queue.
struct QueuedMessage {
    // The queue document's id.
    QString id;
    OutboundMessage message;
    DeliveryStatus status = DeliveryStatus::queued;
    QDateTime createdAt;
    // How many times processing has started on it.
    qint64 attempts = 0;
    std::optional<QString> lastError;
    // The earliest time of the next automatic attempt.
    std::optional<QDateTime> nextRetryAt;
    std::optional<QDateTime> sentAt;
    // Of an item that went without asking a gateway: why ("the gateway is off").
    std::optional<QString> simulatedReason;
    // The id the channel service gave the sent message.
    std::optional<QString> providerMessageId;

    bool operator==(const QueuedMessage&) const = default;
};

} // namespace morvik
