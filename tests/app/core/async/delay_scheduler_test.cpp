/*
 * Checks two schedulers of delayed callbacks: one driven by hand through advance, which also moves
 * a ManualClock, and one that runs on the Qt event loop. Callbacks note the clock's time or set a
 * flag, which shows when they ran.
 */
#include "app/core/async/delay_scheduler.h"

#include "morvik/platform/clock.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace morvik {
namespace {

using namespace std::chrono_literals;

TEST(ManualDelayScheduler, RunsWhatFallsDueInOrderAndMovesTheClock) {
    const QDateTime start(QDate(2024, 6, 1), QTime(9, 0));
    ManualClock clock(start);
    ManualDelayScheduler delays(&clock);
    QStringList ran;
    delays.schedule(80ms, [&] {
        // c is scheduled while a runs at 80 ms, so it is due at 80 + 80 = 160: past the first
        // advance to 100, reached exactly by the second.
        ran << "a@" + QString::number(start.msecsTo(clock.now()));
        delays.schedule(80ms, [&] { ran << "c@" + QString::number(start.msecsTo(clock.now())); });
    });
    delays.schedule(50ms, [&] { ran << "b@" + QString::number(start.msecsTo(clock.now())); });

    delays.advance(100ms);
    EXPECT_EQ(ran, (QStringList{"b@50", "a@80"}));
    EXPECT_EQ(delays.pendingCount(), 1u);
    delays.advance(60ms);
    EXPECT_EQ(ran, (QStringList{"b@50", "a@80", "c@160"}));
    EXPECT_EQ(clock.now(), start.addMSecs(160));
}

TEST(QtDelayScheduler, RunsOnTheEventLoopAndNotAfterItIsGone) {
    bool ran = false;
    bool ranAfterGone = false;
    QtDelayScheduler delays;
    delays.schedule(0ms, [&] { ran = true; });
    EXPECT_FALSE(ran);
    {
        QtDelayScheduler gone;
        gone.schedule(0ms, [&] { ranAfterGone = true; });
    }
    EXPECT_TRUE(testing::processEventsUntil([&] { return ran; }));
    // Gives the destroyed scheduler's callback a further chance to run before the flag is checked.
    testing::drainEvents();
    EXPECT_FALSE(ranAfterGone);
}

} // namespace
} // namespace morvik
