/*
 * Checks a stream whose publish only queues: listeners run when the event loop is drained, not
 * inside the call. Each test subscribes lambdas that write to local variables, publishes, in some
 * cases cancels or closes, then calls drainEvents and looks at what arrived. Who receives an event
 * is settled when it is published, but a subscription can still drop out before delivery. The
 * object returned by listen has to be kept, because destroying it ends the subscription.
 */
#include "app/core/async/broadcast_stream.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <vector>

namespace morvik {
namespace {

TEST(BroadcastStream, DeliversLaterInPublishingOrder) {
    BroadcastStream<int> stream;
    std::vector<int> received;
    const auto subscription = stream.listen([&](int value) { received.push_back(value); });

    stream.publish(1);
    stream.publish(2);
    stream.publish(3);
    EXPECT_TRUE(received.empty()) << "never delivered inside publish";

    testing::drainEvents();
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3}));
}

TEST(BroadcastStream, LateListenerSeesNoEarlierEvent) {
    BroadcastStream<QString> stream;
    std::vector<QString> early;
    std::vector<QString> late;
    const auto first = stream.listen([&](const QString& value) { early.push_back(value); });
    stream.publish("before");
    // Joins while "before" is still on its way: it is not one of its recipients.
    const auto second = stream.listen([&](const QString& value) { late.push_back(value); });
    stream.publish("after");

    testing::drainEvents();
    EXPECT_EQ(early, (std::vector<QString>{"before", "after"}));
    EXPECT_EQ(late, (std::vector<QString>{"after"}));
}

TEST(BroadcastStream, CancelledOrDestroyedSubscriptionStopsPendingDeliveries) {
    BroadcastStream<int> stream;
    int cancelled = 0;
    int destroyed = 0;
    int kept = 0;
    auto toCancel = stream.listen([&](int) { ++cancelled; });
    auto keep = stream.listen([&](int) { ++kept; });
    {
        const auto scoped = stream.listen([&](int) { ++destroyed; });
        // Queued while all three listeners are subscribed. The scope ends before the loop runs, so
        // the destroyed subscription misses an event that was published during its lifetime.
        stream.publish(1);
    }
    toCancel.cancel();

    testing::drainEvents();
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(toCancel.isActive());
    EXPECT_TRUE(keep.isActive());
}

TEST(BroadcastStream, ClosedStreamDropsLaterEventsButDeliversEarlierOnes) {
    BroadcastStream<int> stream;
    std::vector<int> received;
    const auto subscription = stream.listen([&](int value) { received.push_back(value); });
    stream.publish(1);
    stream.close();
    // Comes after close and is dropped, while 1 was queued before it and still arrives at the
    // drain.
    stream.publish(2);

    testing::drainEvents();
    EXPECT_EQ(received, (std::vector<int>{1}));
    EXPECT_TRUE(stream.isClosed());
}

} // namespace
} // namespace morvik
