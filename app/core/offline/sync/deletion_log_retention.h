#pragma once

#include <chrono>

namespace morvik {

// The longest a desk may stay away and still learn every deletion from the cloud's deletion log, unless
// the synchroniser is set otherwise (`SyncManagerDependencies::deletionLogRetention`).
inline constexpr std::chrono::days defaultDeletionLogRetention{90};

} // namespace morvik
