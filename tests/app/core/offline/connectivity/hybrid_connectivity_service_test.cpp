/*
 * Checks the service that decides whether the app counts as online. It combines two inputs: the
 * platform's network reading, followed after start(), and what calls to the cloud report through
 * noteCloudOutcome() or a probe. A fake platform source supplies the readings, and the fixture
 * collects what the online stream publishes, so the tests can tell the current value from the
 * published changes. Published values are checked after the event loop has run.
 */
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"

#include "app/core/errors/failure.h"

#include "support/cloud_probe.h"
#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::probeCloudNow;
using testing::processEventsUntil;

// A platform whose readings the test sets; like the real one it delivers only changed readings.
class FakeConnectivitySource final : public ConnectivitySource {
public:
    explicit FakeConnectivitySource(ConnectivityReading reading) : reading_(std::move(reading)) {}

    FailureOr<ConnectivityReading> read() override {
        if (failing_) return GenericFailure(QStringLiteral("no backend"));
        return reading_;
    }
    // Keeps a single listener: a further call replaces the earlier one together with its flag. The
    // flag is shared with the subscription, so cancelling only clears it and needs no access to
    // this object.
    FailureOr<Subscription> listen(Listener listener) override {
        listener_ = std::move(listener);
        auto active = std::make_shared<bool>(true);
        active_ = active;
        return Subscription([active] { *active = false; });
    }

    // Stores the reading even when nobody listens, so a later read() sees it. Equal readings are
    // dropped, which means that change() with the value already set by setReadingWithoutEvent()
    // tells nobody.
    void change(ConnectivityReading reading) {
        if (reading == reading_) return;
        reading_ = std::move(reading);
        if (listener_ && *active_) listener_(reading_);
    }
    // The machine went offline but the platform has not told anyone yet.
    void setReadingWithoutEvent(ConnectivityReading reading) { reading_ = std::move(reading); }
    // Affects read() alone; listen() still succeeds, so a test can break the reading and keep the
    // events.
    void setFailing(bool failing) { failing_ = failing; }

private:
    ConnectivityReading reading_;
    Listener listener_;
    std::shared_ptr<bool> active_ = std::make_shared<bool>(false);
    bool failing_ = false;
};

struct ReadingCase {
    // Becomes part of the test name through the generator below, so it must be unique and use only
    // letters, digits and underscores.
    const char* name;
    ConnectivityReading reading;
    bool online;
    friend void PrintTo(const ReadingCase& value, std::ostream* out) { *out << value.name; }
};

class OnlineReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(OnlineReadingTest, CountsAnyKindButNoneAsOnline) {
    EXPECT_EQ(isOnlineReading(GetParam().reading), GetParam().online);
}

// One real connection is enough: none together with wifi is online. An empty reading counts the
// same as none.
INSTANTIATE_TEST_SUITE_P(
    Readings, OnlineReadingTest,
    ::testing::Values(ReadingCase{"empty", {}, false}, ReadingCase{"none", {ConnectionKind::none}, false},
                      ReadingCase{"none_and_wifi", {ConnectionKind::none, ConnectionKind::wifi}, true},
                      ReadingCase{"ethernet", {ConnectionKind::ethernet}, true},
                      ReadingCase{"vpn", {ConnectionKind::vpn}, true}),
    [](const auto& info) { return std::string(info.param.name); });

class HybridConnectivityServiceTest : public ::testing::Test {
protected:
    explicit HybridConnectivityServiceTest(ConnectivityReading initial = {ConnectionKind::wifi}) {
        auto fake = std::make_unique<FakeConnectivitySource>(std::move(initial));
        // Taken before the move on the next line, since the service owns the fake from then on.
        // The pointer is valid as long as the service lives.
        source = fake.get();
        service = std::make_unique<HybridConnectivityService>(std::move(fake));
        // Listens before start(), so the first published value is caught too.
        subscription = service->onlineStream().listen([this](const bool& online) { published.push_back(online); });
    }

    FakeConnectivitySource* source = nullptr;
    std::unique_ptr<HybridConnectivityService> service;
    std::vector<bool> published;
    // Declared last and therefore destroyed first, before the vector its callback writes to and
    // the service it listens to.
    Subscription subscription;
};

// Wifi publishes true and the second start() adds nothing. None publishes false, and the empty
// reading is still offline. Ethernet publishes true, and wifi with vpn is still online. Five steps
// after the first start thus give two more values. The comeback is told once, for the step from
// false to true, and not for the first true at the start.
TEST_F(HybridConnectivityServiceTest, StartPublishesTheReadingOnceAndThenOnlyChangesOfTheOnlineValue) {
    int backOnline = 0;
    auto comeback = service->listenBackOnline([&backOnline] { ++backOnline; });
    service->start();
    service->start();
    source->change({ConnectionKind::none});
    source->change({});
    source->change({ConnectionKind::ethernet});
    source->change({ConnectionKind::wifi, ConnectionKind::vpn});
    drainEvents();

    EXPECT_EQ(published, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(service->online());
    EXPECT_EQ(backOnline, 1);
}

TEST_F(HybridConnectivityServiceTest, AnUnreadablePlatformCountsAsOnline) {
    source->setFailing(true);
    testing::ConsoleCapture console;
    service->start();
    drainEvents();

    // The failure is logged with its message rather than passed on, and the app starts as if
    // online.
    EXPECT_EQ(console.matching(QStringLiteral("HybridConnectivityService start failed: no backend")).size(), 1);
    EXPECT_TRUE(service->online());
    EXPECT_EQ(published, std::vector<bool>{true});
}

TEST_F(HybridConnectivityServiceTest, CheckReadsWithoutPublishingAndKeepsTheValueOnAnError) {
    service->start();
    drainEvents();
    // Drops the value published by start(), so that anything found at the end must come from
    // check().
    published.clear();

    source->setFailing(true);
    EXPECT_TRUE(service->check());
    source->setFailing(false);
    // A normal change() would reach the service through its listener and publish, hiding what
    // check() does by itself. Here online() turns false with the stream silent, so the two may
    // differ after a check.
    source->setReadingWithoutEvent({ConnectionKind::none});
    EXPECT_FALSE(service->check());
    EXPECT_FALSE(service->online());
    drainEvents();
    EXPECT_TRUE(published.empty());
}

TEST_F(HybridConnectivityServiceTest, DisposeStopsFollowingThePlatform) {
    service->start();
    drainEvents();
    service->dispose();
    // Uses the fake after dispose(), which works because the service object, and with it the fake,
    // still exists.
    source->change({ConnectionKind::none});
    drainEvents();

    EXPECT_EQ(published, std::vector<bool>{true});
    EXPECT_TRUE(service->onlineStream().isClosed());
}

TEST_F(HybridConnectivityServiceTest, AnUnreachableCloudIsOfflineUntilACallOrTheProbeReachesIt) {
    bool serverAnswers = false;
    int probes = 0;
    // Reads serverAnswers at each call, so the test can bring the server back later without
    // setting a new probe.
    service->setCloudProbe([&] {
        ++probes;
        return QtFuture::makeReadyFuture(serverAnswers);
    });
    int backOnline = 0;
    auto comeback = service->listenBackOnline([&backOnline] { ++backOnline; });
    service->start();
    EXPECT_FALSE(service->isProbing());

    // One failed call is enough to go offline even though the network reading is fine, and it
    // starts the probing that looks for the server's return.
    service->noteCloudOutcome(false);
    EXPECT_FALSE(service->online());
    EXPECT_TRUE(service->isProbing());
    // The platform's network coming and going does not hide that the server is away.
    source->change({ConnectionKind::none});
    source->change({ConnectionKind::ethernet});
    EXPECT_FALSE(service->check());
    // Probe number one: the server still gives no answer, so the value stays offline.
    ASSERT_TRUE(probeCloudNow(*service));
    EXPECT_FALSE(service->online());

    serverAnswers = true;
    const QFuture<void> probed = service->probeCloud();
    EXPECT_FALSE(service->online()) << "the answer is noted on a later turn of the event loop";
    (void)service->probeCloud(); // one probe at a time: this one waits for the first
    ASSERT_TRUE(processEventsUntil([&] { return probed.isFinished(); }));
    EXPECT_TRUE(service->online());
    EXPECT_FALSE(service->isProbing());
    // One probe from probeCloudNow() and one shared by the two overlapping probeCloud() calls.
    EXPECT_EQ(probes, 2);

    service->noteCloudOutcome(false);
    service->noteCloudOutcome(true);
    drainEvents();
    // True at the start, false and true around the first outage, false and true around the second.
    // The network change in between adds nothing, as the value was false already. Each of the two
    // outages ends in one comeback.
    EXPECT_EQ(published, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(backOnline, 2);
}

TEST(CloudUnreachableFailure, IsAnUnavailableCallOnly) {
    EXPECT_TRUE(isCloudUnreachable(ServerFailure(
        QStringLiteral("unavailable: The document server cannot be reached: connection to server failed"))));
    // A refusal comes from a server that did answer, so it must not turn the app offline.
    EXPECT_FALSE(isCloudUnreachable(ServerFailure(QStringLiteral("permission-denied: Missing permissions"))));
    EXPECT_FALSE(isCloudUnreachable(GenericFailure(QStringLiteral("Teacher not found"))));
}

} // namespace
} // namespace morvik
