#pragma once

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"

#include "support/event_loop.h"

#include <QtCore/QFuture>

namespace morvik::testing {

// One probe of the cloud, as the probe timer runs it, waited for until its answer is noted (the probe
// asks the server on a worker thread). False when no answer came.
inline bool probeCloudNow(HybridConnectivityService& connectivity) {
    const QFuture<void> probed = connectivity.probeCloud();
    return waitForEventsUntil([&] { return probed.isFinished(); });
}

} // namespace morvik::testing
