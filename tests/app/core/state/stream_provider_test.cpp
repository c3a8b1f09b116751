/*
 * Feeds stream providers by hand and checks what a container publishes for them: loading, data, an
 * error that keeps the last data, a restart and a stop. The create function of
 * `attendanceCountProvider` stores the sink it gets in one shared Feed and returns a Subscription
 * that counts its stop there. A test then sends events through `feed().sinks`, indexed in the
 * order the sources were started. The Feed outlives the tests, so the fixture empties it before
 * each one.
 */
#include "app/core/state/provider_container.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {
namespace {

// A live source the test feeds by hand: the sinks handed out and the sources stopped.
struct Feed {
    // A sink stays here after its source is stopped, which lets a test send a late event through
    // it.
    std::vector<StreamSink<int>> sinks;
    int stopped = 0;
};

Feed& feed() {
    static Feed current;
    return current;
}

const auto schoolProvider = StateProvider<QString>([](Ref&) { return QStringLiteral("school-1"); });

const auto attendanceCountProvider = StreamProvider<int>([](Ref& ref, StreamSink<int> sink) {
    // The value is not used: watching it makes a change of school run this function again with a
    // new sink.
    ref.watch(schoolProvider);
    feed().sinks.push_back(sink);
    return Subscription([] { ++feed().stopped; });
});

// A stream whose single value comes at once.
const auto brandingProvider = StreamProvider<std::optional<QString>>(
    [](Ref&, StreamSink<std::optional<QString>> sink) { sink.add(std::optional<QString>()); });

// The member sends the length of its own key from inside create, so "uid-7" gives 5.
const auto chatRoomsFamily = StreamProvider<int>::autoDisposeFamily<QString>(
    [](Ref&, const QString& uid, StreamSink<int> sink) { sink.add(static_cast<int>(uid.size())); });

class StreamProviderTest : public ::testing::Test {
protected:
    void SetUp() override { feed() = {}; }
};

TEST_F(StreamProviderTest, FollowsTheEventsOfItsSource) {
    ProviderContainer container;
    std::vector<AsyncValue<int>> heard;
    const Subscription subscription =
        container.watch(attendanceCountProvider, [&](const AsyncValue<int>& value) { heard.push_back(value); });
    EXPECT_TRUE(container.read(attendanceCountProvider).isLoading()) << "nothing arrived yet";

    feed().sinks[0].add(3);
    // The repeated 3 equals the current value and is not announced: three events make two calls of
    // the listener.
    feed().sinks[0].add(3);
    feed().sinks[0].add(ServerFailure(QStringLiteral("permission-denied")));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], AsyncValue<int>::data(3));
    EXPECT_EQ(heard[1].failure().message, "permission-denied");
    EXPECT_EQ(heard[1].value(), 3) << "the last data stays beside the error";
}

TEST_F(StreamProviderTest, ARecomputeStopsTheOldSourceWhoseLateEventsAreIgnored) {
    ProviderContainer container;
    const Subscription subscription = container.watch(attendanceCountProvider, [](const AsyncValue<int>&) {});
    feed().sinks[0].add(10);

    // The watched provider restarts before `set` returns, with no read in between. The new run is
    // loading but still carries the 10 of the old one.
    container.set(schoolProvider, QStringLiteral("school-2"));
    EXPECT_EQ(feed().stopped, 1);
    ASSERT_EQ(feed().sinks.size(), 2u);
    const auto restarted = container.read(attendanceCountProvider);
    EXPECT_TRUE(restarted.isLoading());
    EXPECT_EQ(restarted.value(), 10);

    feed().sinks[0].add(99);
    feed().sinks[1].add(20);
    EXPECT_EQ(container.read(attendanceCountProvider), AsyncValue<int>::data(20));
}

TEST_F(StreamProviderTest, AnEventInsideCreateIsTheFirstValueAndMembersAreDisposed) {
    ProviderContainer container;
    // An empty optional that has arrived counts as data, which is not the same as loading.
    EXPECT_EQ(container.read(brandingProvider), AsyncValue<std::optional<QString>>::data(std::nullopt));

    {
        // This subscription is the member's one listener. The end of the block drops it, and the
        // auto-dispose member goes with it.
        const Subscription rooms = container.watch(chatRoomsFamily(QStringLiteral("uid-7")), [](auto&&) {});
        EXPECT_EQ(container.read(chatRoomsFamily(QStringLiteral("uid-7"))).value(), 5);
    }
    EXPECT_FALSE(container.exists(chatRoomsFamily(QStringLiteral("uid-7"))));
}

TEST_F(StreamProviderTest, DisposalStopsTheSource) {
    {
        ProviderContainer container;
        // A read without a listener is enough to start the source, so the container has one to
        // stop when it ends.
        container.read(attendanceCountProvider);
    }
    EXPECT_EQ(feed().stopped, 1);
    feed().sinks[0].add(1); // the container is gone: nothing to deliver to
}

} // namespace
} // namespace morvik
