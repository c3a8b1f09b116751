/*
 * Hands out one SystemClock for the whole process, created on first use and kept until exit, so
 * callers may hold on to the reference.
 */
#include "morvik/platform/clock.h"

namespace morvik {

const Clock& Clock::system() {
    static const SystemClock clock;
    return clock;
}

} // namespace morvik
