#pragma once

#include <functional>

namespace morvik::testing {

// Runs the Qt event loop until `done` holds or `maxTurns` turns have passed (no wall-clock waits).
// Returns whether `done` held.
bool processEventsUntil(const std::function<bool()>& done, int maxTurns = 1000);

// Runs every event that is already posted (deferred deletes included).
void drainEvents();

} // namespace morvik::testing
