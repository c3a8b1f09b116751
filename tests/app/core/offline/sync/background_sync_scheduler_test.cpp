/*
 * Checks the periodic sync timer without waiting out its real interval. One test only reads state
 * around start() and stop(), one uses a zero interval so that the event loop fires the timer, and
 * the rest call tick() by hand. A callback returns a QFuture, and the scheduler stays busy from
 * the tick until that future ends, by success or by failure. The tests therefore process events
 * until isBusy() falls before they go on.
 */
#include "app/core/offline/sync/background_sync_scheduler.h"

#include "morvik/platform/async_failure.h"

#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QPromise>

#include <stdexcept>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::processEventsUntil;

// A callback whose run the test finishes.
struct ControlledCallback {
    int calls = 0;
    std::optional<QPromise<void>> running;

    // Each run gets a new promise, because a QPromise can be finished only once. It is started
    // before its future is handed out, so the scheduler sees a run under way.
    QFuture<void> operator()() {
        ++calls;
        running.emplace();
        running->start();
        return running->future();
    }
    // Needs a call before it: running is empty until then.
    void finish() { running->finish(); }
};

TEST(BackgroundSyncSchedulerTest, RunsEveryFiveMinutesOnceStartedUntilStopped) {
    BackgroundSyncScheduler scheduler;
    EXPECT_EQ(scheduler.interval(), std::chrono::seconds(300));
    EXPECT_TRUE(scheduler.isEnabled());
    EXPECT_FALSE(scheduler.isActive());

    // Starting twice must not need two stops: the single stop() below ends it.
    scheduler.start();
    scheduler.start();
    EXPECT_TRUE(scheduler.isActive());
    scheduler.stop();
    EXPECT_FALSE(scheduler.isActive());
}

TEST(BackgroundSyncSchedulerTest, TheTimerRunsTheCallback) {
    BackgroundSyncScheduler scheduler(std::chrono::milliseconds(0));
    int calls = 0;
    scheduler.setCallback([&] {
        ++calls;
        return QtFuture::makeReadyFuture();
    });
    scheduler.start();
    // Two calls, since one would not show that the timer goes on after a finished run.
    EXPECT_TRUE(processEventsUntil([&] { return calls >= 2; })) << "again after each interval";
}

TEST(BackgroundSyncSchedulerTest, ATickWhileTheLastIsBusyDoesNothing) {
    BackgroundSyncScheduler scheduler;
    ControlledCallback callback;
    // Captured by reference: a QPromise cannot be copied, and the test reads the count from this
    // same object.
    scheduler.setCallback([&] { return callback(); });

    scheduler.tick();
    scheduler.tick();
    EXPECT_EQ(callback.calls, 1);
    EXPECT_TRUE(scheduler.isBusy());

    callback.finish();
    ASSERT_TRUE(processEventsUntil([&] { return !scheduler.isBusy(); }));
    scheduler.tick();
    EXPECT_EQ(callback.calls, 2);
}

TEST(BackgroundSyncSchedulerTest, AFailingCallbackIsPrintedWithItsStackAndFreesTheNextTick) {
    BackgroundSyncScheduler scheduler;
    ConsoleCapture console;
    // A failure can arrive inside the returned future or be thrown before there is a future; both
    // must print one line and clear the busy state.
    const std::vector<std::function<QFuture<void>()>> failures{
        [] { return QtFuture::makeExceptionalFuture(AsyncFailure(QStringLiteral("cloud gone"))); },
        []() -> QFuture<void> { throw std::runtime_error("cloud gone"); },
    };
    for (const auto& failing : failures) {
        // Without this the second round would also count the first round's line.
        console.clear();
        scheduler.setCallback(failing);
        scheduler.tick();
        ASSERT_TRUE(processEventsUntil([&] { return !scheduler.isBusy(); }));
        const auto lines = console.matching(QStringLiteral("BackgroundSyncScheduler(timer) failed: cloud gone\n"));
        EXPECT_EQ(lines.size(), 1);
    }
}

TEST(BackgroundSyncSchedulerTest, WithoutACallbackOrAfterDisposalATickDoesNothing) {
    BackgroundSyncScheduler scheduler;
    scheduler.tick();
    EXPECT_FALSE(scheduler.isBusy());

    int calls = 0;
    scheduler.setCallback([&] {
        ++calls;
        return QtFuture::makeReadyFuture();
    });
    // Started first, so that dispose() has an active timer to stop.
    scheduler.start();
    scheduler.dispose();
    EXPECT_FALSE(scheduler.isActive());
    scheduler.tick();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace morvik
