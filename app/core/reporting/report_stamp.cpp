/*
 * Hands out strictly rising millisecond stamps from one atomic shared by all threads: two first
 * calls at clock time 1000 give 1000 and 1001.
 */
#include "app/core/reporting/report_stamp.h"

#include "morvik/platform/clock.h"

#include <algorithm>
#include <atomic>

namespace morvik {

qint64 nextReportStampMs(const Clock& clock) {
    static std::atomic<qint64> last{0};
    const qint64 now = clock.now().toMSecsSinceEpoch();
    qint64 previous = last.load();
    qint64 next = 0;
    // A failed exchange reloads previous, so the stamp is worked out again from the newer value.
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

} // namespace morvik
