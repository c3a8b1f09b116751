#pragma once

#include <QtCore/QFuture>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace morvik::testing {

// Runs the Qt event loop until `done` holds or `maxTurns` turns have passed (no wall-clock waits).
// Returns whether `done` held.
bool processEventsUntil(const std::function<bool()>& done, int maxTurns = 1000);

// Runs the Qt event loop, waiting for events while `done` does not hold, until it holds or `timeout` has
// passed: for work finished on another thread, whose result arrives as an event. The timeout only bounds
// a test that fails. Returns whether `done` held.
bool waitForEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs every event that is already posted (deferred deletes included).
void drainEvents();

// The future's result once it has finished, running the event loop meanwhile (its continuations
// run there); a future that does not finish fails the test.
template <class T> T finishedResult(QFuture<T> future) {
    if (!waitForEventsUntil([&future] { return future.isFinished(); })) throw std::runtime_error("unfinished future");
    return future.result();
}

} // namespace morvik::testing
