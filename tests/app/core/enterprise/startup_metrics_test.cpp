/*
 * Checks how StartupMetrics derives durations from a hand-moved clock.
 */
#include "app/core/enterprise/startup_metrics.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(StartupMetricsTest, AMarkMeasuresFromTheStartAndARepeatedOneAlsoFromItsLastTime) {
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    StartupMetrics metrics{clock};

    clock.advanceMs(120);
    metrics.mark(QStringLiteral("ready"));
    EXPECT_EQ(metrics.durationMs(QStringLiteral("ready_from_start")), 120);
    EXPECT_EQ(metrics.durationMs(QStringLiteral("ready_delta")), std::nullopt);

    clock.advanceMs(45);
    metrics.mark(QStringLiteral("ready"));
    // The second mark overwrites the first: 120 + 45 gives 165 ms from the start, while the delta
    // is the 45 ms since the previous mark of the same name.
    EXPECT_EQ(metrics.durationMs(QStringLiteral("ready_from_start")), 165);
    EXPECT_EQ(metrics.durationMs(QStringLiteral("ready_delta")), 45);
}

} // namespace
} // namespace morvik
