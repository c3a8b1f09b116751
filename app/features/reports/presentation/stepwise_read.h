#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

namespace morvik {

// Runs `step` once per turn of the event loop until it answers that the read is over, then answers the
// future with `result`. The steps stop when the future is cancelled (its reader is gone).
template <class T>
QFuture<FailureOr<T>> readStepwise(std::function<bool()> step, std::function<FailureOr<T>()> result) {
    struct Run {
        std::function<bool()> step;
        std::function<FailureOr<T>()> result;
        QPromise<FailureOr<T>> promise;

        static void advance(const std::shared_ptr<Run>& run) {
            if (run->promise.isCanceled()) {
                run->promise.finish();
                return;
            }
            if (!run->step()) {
                QTimer::singleShot(0, [run] { advance(run); });
                return;
            }
            run->promise.addResult(run->result());
            run->promise.finish();
        }
    };
    auto run = std::make_shared<Run>(Run{std::move(step), std::move(result), {}});
    run->promise.start();
    QFuture<FailureOr<T>> future = run->promise.future();
    QTimer::singleShot(0, [run] { Run::advance(run); });
    return future;
}

} // namespace morvik
