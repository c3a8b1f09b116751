/*
 * Checks that startOutboundQueue sends a waiting SMS by itself for the signed-in user and leaves
 * it queued when given another uid. Each test writes one queued message through the service
 * database, starts the queue and reads the stored status back.
 */
#include "app/features/communication/presentation/outbound_queue_start.h"

#include "app/features/communication/data/outbound_message_dto.h"

#include "communication_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;

class OutboundQueueStart : public ::testing::Test {
protected:
    // An SMS of school A waiting in the queue (its gateway is off: the send is simulated).
    void queueSms(const QString& id) {
        QueuedMessage item;
        item.id = id;
        item.message = {.channel = CommunicationChannel::sms,
                        .title = QStringLiteral("Results"),
                        .body = QStringLiteral("Out now"),
                        .schoolId = testing::communicationScreensSchool,
                        .recipientAddress = QStringLiteral("+919800000001")};
        item.createdAt = env.now();
        // A failed assertion leaves this helper but not the calling test, which then fails on the
        // status it reads.
        ASSERT_TRUE(
            env.service().collection(QStringLiteral("communication_queue")).doc(id).set(queuedMessageToDocument(item)));
    }
    // A missing document gives an empty string, which equals neither "sent" nor "queued".
    QString status(const QString& id) {
        auto document = env.service().collection(QStringLiteral("communication_queue")).doc(id).get();
        return document ? document->data().value(QStringLiteral("status")).toText() : QString();
    }

    CommunicationScreensHarness env{communicationScreensUser(UserRole::schoolAdmin)};
};

TEST_F(OutboundQueueStart, TheSignedInUsersQueueRunsAtOnceWithoutAnyButton) {
    queueSms(QStringLiteral("q-1"));
    // The subscription is held in a local so that it outlives the check. No event loop turn is run
    // here before the status is read.
    const Subscription running = startOutboundQueue(env.container(), QStringLiteral("u-schooladmin"));
    EXPECT_EQ(status(QStringLiteral("q-1")), "sent");
}

TEST_F(OutboundQueueStart, AnotherUsersRunSendsNothing) {
    queueSms(QStringLiteral("q-1"));
    const Subscription running = startOutboundQueue(env.container(), QStringLiteral("u-someone-else"));
    EXPECT_EQ(status(QStringLiteral("q-1")), "queued") << "the user who signed in is no longer there";
}

} // namespace
} // namespace morvik
