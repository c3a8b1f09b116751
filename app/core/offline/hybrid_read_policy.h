#pragma once

#include "app/core/errors/failure_or.h"

#include <functional>

namespace morvik {

// Background refreshes the caller never waits for and whose errors it never sees.
class HybridReadPolicy {
public:
    // Runs the action later as its own task on the event loop and returns at once; a failure is
    // printed as "Hybrid silent refresh failed: " with the stack.
    static void silentRefresh(std::function<FailureOr<void>()> action);
};

} // namespace morvik
