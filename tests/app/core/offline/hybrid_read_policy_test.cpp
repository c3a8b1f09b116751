/*
 * Checks that a silent refresh puts its action off to the event loop and that a returned failure
 * or a thrown exception ends as a console line instead of reaching the caller. Each test therefore
 * calls first, pumps events second and looks at the outcome last.
 */
#include "app/core/offline/hybrid_read_policy.h"

#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::processEventsUntil;

TEST(HybridReadPolicyTest, RunsTheActionLaterAndReturnsAtOnce) {
    bool ran = false;
    HybridReadPolicy::silentRefresh([&ran]() -> FailureOr<void> {
        ran = true;
        return {};
    });
    // No event has been processed since the call, so an action run inside silentRefresh would show
    // here.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(processEventsUntil([&ran] { return ran; }));
}

TEST(HybridReadPolicyTest, AFailureOrAnExceptionPrintsOneLineEach) {
    testing::ConsoleCapture console;
    HybridReadPolicy::silentRefresh([]() -> FailureOr<void> { return NetworkFailure(QStringLiteral("offline")); });
    HybridReadPolicy::silentRefresh([]() -> FailureOr<void> { throw std::runtime_error("boom"); });
    // Both actions are still waiting here; they run in the order they were given, which the line
    // indexes below rely on.
    drainEvents();

    const auto lines = console.matching(QStringLiteral("Hybrid silent refresh failed: "));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Hybrid silent refresh failed: offline\n")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Hybrid silent refresh failed: boom\n")));
}

} // namespace
} // namespace morvik
