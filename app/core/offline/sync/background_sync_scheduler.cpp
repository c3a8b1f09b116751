/*
 * Runs a callback on a repeating timer, one run at a time. tick sets busy_ before calling out, and
 * finishTick clears it once the returned future finishes or the call throws.
 */
#include "app/core/offline/sync/background_sync_scheduler.h"

#include "app/core/async/future_outcome.h"
#include "app/core/utils/stack_trace.h"

#include <exception>

namespace morvik {

BackgroundSyncScheduler::BackgroundSyncScheduler(std::chrono::milliseconds interval, bool enabled)
    : interval_(interval), enabled_(enabled) {
    timer_.setInterval(interval_);
    timer_.callOnTimeout(&context_, [this] { tick(); });
}

void BackgroundSyncScheduler::setCallback(Callback callback) {
    callback_ = std::move(callback);
}

void BackgroundSyncScheduler::start() {
    timer_.stop();
    timer_.start();
}

void BackgroundSyncScheduler::stop() {
    timer_.stop();
}

// A run already under way is not cancelled: its completion still reaches finishTick.
void BackgroundSyncScheduler::dispose() {
    stop();
    callback_ = {};
}

void BackgroundSyncScheduler::tick() {
    // A skipped tick is not made up for: with 300 s ticks, a run from 300 to 610 drops the one at
    // 600, and the next starts at 900.
    if (!callback_ || busy_) return;
    busy_ = true;
    QFuture<void> running;
    try {
        running = callback_();
    } catch (const std::exception& error) {
        finishTick(QString::fromUtf8(error.what()));
        return;
    }
    whenFinished<void>(running, &context_, [this](const QFuture<void>& done) {
        const auto outcome = futureOutcome(done);
        finishTick(outcome ? std::nullopt : std::optional<QString>(outcome.failure().message));
    });
}

void BackgroundSyncScheduler::finishTick(const std::optional<QString>& error) {
    if (error) writeLineWithStackTrace(QStringLiteral("BackgroundSyncScheduler(timer) failed: ") + *error);
    busy_ = false;
}

} // namespace morvik
