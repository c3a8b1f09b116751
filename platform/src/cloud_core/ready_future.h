#pragma once

#include "morvik/platform/async_failure.h"
#include "morvik/platform/platform_result.h"

#include <QtCore/QFuture>
#include <QtCore/QFutureInterface>

namespace morvik {

// A finished future for an embedded service that answers at once: done, or failed with the error's
// message as an AsyncFailure.
inline QFuture<void> finishedFuture(const PlatformResult<void>& result) {
    QFutureInterface<void> future;
    future.reportStarted();
    if (!result) future.reportException(AsyncFailure(result.error().message()));
    future.reportFinished();
    return future.future();
}

} // namespace morvik
