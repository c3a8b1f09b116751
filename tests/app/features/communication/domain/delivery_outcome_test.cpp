/*
 * Checks how the state of a queued message is put into words and which states count as sent or
 * done. Each case builds a QueuedMessage, passes it through deliveryOutcomeOf and compares the
 * label, the longer text and both flags. The status alone does not settle the outcome, since a
 * recorded reason for simulation changes how a sent item is reported.
 */
#include "app/features/communication/domain/delivery_outcome.h"

#include "app/features/communication/domain/outbound_message.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct DeliveryOutcomeCase {
    const char* name;
    QueuedMessage item;
    const char* label;
    const char* text;
    // True for a real send only: a simulated one has the status sent, but expects false here and
    // true for done.
    bool sent;
    // Failed counts as not done, just like queued and retrying.
    bool done;
};

class DeliveryOutcomeWords : public ::testing::TestWithParam<DeliveryOutcomeCase> {};

TEST_P(DeliveryOutcomeWords, AnItemSaysWhatHappenedToIt) {
    const DeliveryOutcomeCase& c = GetParam();
    const DeliveryOutcome outcome = deliveryOutcomeOf(c.item);
    EXPECT_EQ(deliveryOutcomeLabel(outcome), c.label);
    EXPECT_EQ(deliveryOutcomeText(outcome), c.text);
    EXPECT_EQ(outcome.sent(), c.sent);
    EXPECT_EQ(outcome.done(), c.done);
}

// Only hour and minute reach the text: this value is shown as "at 09:05", with the leading zero
// and without the date.
const QDateTime deliveryOutcomeRetryAt(QDate(2026, 6, 1), QTime(9, 5));

// Two cases carry the same simulatedReason. With the status sent it makes the outcome "Simulated";
// with the status failed it is ignored and lastError is shown instead. The case names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryOutcomeWords,
    ::testing::Values(
        DeliveryOutcomeCase{"sent", {.status = DeliveryStatus::sent}, "Sent", "sent", true, true},
        DeliveryOutcomeCase{"simulated",
                            {.status = DeliveryStatus::sent, .simulatedReason = QStringLiteral("the gateway is off")},
                            "Simulated",
                            "simulated (the gateway is off)",
                            false,
                            true},
        DeliveryOutcomeCase{"failed",
                            {.status = DeliveryStatus::failed, .lastError = QStringLiteral("Missing phone number")},
                            "Failed",
                            "failed (Missing phone number)",
                            false,
                            false},
        DeliveryOutcomeCase{"retrying",
                            {.status = DeliveryStatus::retrying,
                             .lastError = QStringLiteral("SMS gateway not connected"),
                             .nextRetryAt = deliveryOutcomeRetryAt},
                            "Waiting to retry",
                            "waiting to retry at 09:05 (SMS gateway not connected)",
                            false,
                            false},
        DeliveryOutcomeCase{"aFailedItemsOldReasonIsNotASimulation",
                            {.status = DeliveryStatus::failed,
                             .lastError = QStringLiteral("Missing phone number"),
                             .simulatedReason = QStringLiteral("the gateway is off")},
                            "Failed",
                            "failed (Missing phone number)",
                            false,
                            false},
        DeliveryOutcomeCase{"queued", {.status = DeliveryStatus::queued}, "Queued", "queued", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
