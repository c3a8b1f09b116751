/*
 * Turns a queued message's stored fields into the outcome of its send and words that outcome for
 * screens. deliveryOutcomeOf keeps only the details that fit the status; the label and text
 * functions then test done() first, then failed and retrying, and leave the other statuses to
 * their own label.
 */
#include "app/features/communication/domain/delivery_outcome.h"

#include "app/features/communication/domain/outbound_message.h"

namespace morvik {

namespace {

bool deliveryOutcomeWent(DeliveryStatus status) {
    return status == DeliveryStatus::sent || status == DeliveryStatus::delivered;
}

// An absent and an empty reason both give an empty string, so callers can append the result
// without showing " ()".
QString deliveryOutcomeReason(const std::optional<QString>& reason) {
    return reason && !reason->isEmpty() ? QStringLiteral(" (") + *reason + QLatin1Char(')') : QString();
}

} // namespace

bool DeliveryOutcome::sent() const {
    // The reason's presence decides, not its text: an empty simulatedReason still makes the send a
    // simulated one.
    return deliveryOutcomeWent(status) && !simulatedReason;
}

bool DeliveryOutcome::done() const {
    return deliveryOutcomeWent(status);
}

DeliveryOutcome deliveryOutcomeOf(const QueuedMessage& item) {
    // A retry time passes only with retrying, so an item that failed after earlier retries carries
    // no old time. The error passes with every status, but the wording reads it only for failed
    // and retrying.
    return {.status = item.status,
            .simulatedReason = deliveryOutcomeWent(item.status) ? item.simulatedReason : std::nullopt,
            .error = item.lastError,
            .nextRetryAt = item.status == DeliveryStatus::retrying ? item.nextRetryAt : std::nullopt};
}

QString deliveryOutcomeLabel(const DeliveryOutcome& outcome) {
    if (outcome.done()) return outcome.simulatedReason ? QStringLiteral("Simulated") : QStringLiteral("Sent");
    if (outcome.status == DeliveryStatus::failed) return QStringLiteral("Failed");
    if (outcome.status == DeliveryStatus::retrying) return QStringLiteral("Waiting to retry");
    return deliveryStatusLabel(outcome.status);
}

QString deliveryOutcomeText(const DeliveryOutcome& outcome) {
    if (outcome.done())
        return outcome.simulatedReason ? QStringLiteral("simulated") + deliveryOutcomeReason(outcome.simulatedReason)
                                       : QStringLiteral("sent");
    if (outcome.status == DeliveryStatus::failed)
        return QStringLiteral("failed") + deliveryOutcomeReason(outcome.error);
    if (outcome.status == DeliveryStatus::retrying) {
        const QString at =
            outcome.nextRetryAt
                ? QStringLiteral(" at ") + outcome.nextRetryAt->toLocalTime().toString(QStringLiteral("HH:mm"))
                : QString();
        return QStringLiteral("waiting to retry") + at + deliveryOutcomeReason(outcome.error);
    }
    return deliveryStatusLabel(outcome.status).toLower();
}

} // namespace morvik
