/*
 * Two ways to wait: a Qt timer tied to a member object, and a list of pending callbacks that runs
 * only when `advance` moves time forward.
 */
#include "app/core/async/delay_scheduler.h"

#include "morvik/platform/clock.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace morvik {

void QtDelayScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    QTimer::singleShot(delay, &context_, std::move(callback));
}

void ManualDelayScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    pending_.push_back({now_ + std::max(delay, std::chrono::milliseconds(0)), nextOrder_++, std::move(callback)});
}

void ManualDelayScheduler::advance(std::chrono::milliseconds elapsed) {
    const auto end = now_ + elapsed;
    for (;;) {
        const auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == pending_.end() || next->due > end) break;
        // The callback is taken out and its entry erased before it runs, because it may call
        // `schedule`, which can reallocate `pending_` and leave `next` dangling.
        auto callback = std::move(next->callback);
        moveTo(next->due);
        pending_.erase(next);
        callback();
    }
    moveTo(end);
}

void ManualDelayScheduler::moveTo(std::chrono::milliseconds time) {
    if (clock_) clock_->advanceMs((time - now_).count());
    now_ = time;
}

} // namespace morvik
