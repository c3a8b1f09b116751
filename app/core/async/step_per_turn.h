#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

namespace morvik {

namespace detail {
struct StepPerTurn : std::enable_shared_from_this<StepPerTurn> {
    StepPerTurn(QObject* owner, std::function<bool()> takeStep, std::function<void()> whenOver)
        : context(owner), step(std::move(takeStep)), done(std::move(whenOver)) {}

    void schedule() {
        if (!context) return;
        QTimer::singleShot(0, context, [self = shared_from_this()] { self->advance(); });
    }
    void advance() {
        if (!step()) {
            schedule();
            return;
        }
        done();
    }

    QPointer<QObject> context;
    std::function<bool()> step;
    std::function<void()> done;
};
} // namespace detail

// Calls `step` once per turn of the event loop of `context`, from the next turn on, until it returns
// true (the work is over), then `done` in that same turn: long reads of a thread-bound store stay within
// the turn's budget. Nothing more runs once `context` is destroyed.
inline void runStepPerTurn(QObject* context, std::function<bool()> step, std::function<void()> done) {
    std::make_shared<detail::StepPerTurn>(context, std::move(step), std::move(done))->schedule();
}

// The same on the application's event loop, answering a future with `result` once over: for a provider,
// whose value outlives no screen. The steps stop once the future is cancelled (its reader is gone).
template <class T>
QFuture<FailureOr<T>> stepPerTurnFuture(std::function<bool()> step, std::function<FailureOr<T>()> result) {
    auto promise = std::make_shared<QPromise<FailureOr<T>>>();
    promise->start();
    QFuture<FailureOr<T>> future = promise->future();
    runStepPerTurn(
        QCoreApplication::instance(), [promise, step = std::move(step)] { return promise->isCanceled() || step(); },
        [promise, result = std::move(result)] {
            if (!promise->isCanceled()) promise->addResult(result());
            promise->finish();
        });
    return future;
}

} // namespace morvik
