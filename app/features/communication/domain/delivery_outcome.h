#pragma once

#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

struct QueuedMessage;

// How one send of one message over one channel ended, in the words every screen uses: sent; simulated,
// with the reason no gateway was asked; failed with its reason; or waiting to retry at a time.
struct DeliveryOutcome {
    DeliveryStatus status = DeliveryStatus::queued;
    std::optional<QString> simulatedReason;
    std::optional<QString> error;
    std::optional<QDateTime> nextRetryAt;

    // Sent through a real gateway (or to the in-app inbox); a simulated send is not.
    bool sent() const;
    // Nothing is left to send: it was sent or simulated.
    bool done() const;

    bool operator==(const DeliveryOutcome&) const = default;
};

DeliveryOutcome deliveryOutcomeOf(const QueuedMessage& item);
// "Sent", "Simulated", "Failed", "Waiting to retry", or the status's label.
QString deliveryOutcomeLabel(const DeliveryOutcome& outcome);
// "sent", "simulated (the gateway is off)", "failed (Missing phone number)", "waiting to retry at 09:05
// (SMS gateway not connected)"; a queued or claimed item gives its status's label in lower case.
QString deliveryOutcomeText(const DeliveryOutcome& outcome);

} // namespace morvik
