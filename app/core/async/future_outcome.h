#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>

#include <exception>
#include <functional>

namespace morvik {

// Calls `handler` with the future once it has finished, whether with a result, an error or abandoned
// (a promise dropped unfinished), always later on the event loop of `context` and never inside this
// call. Nothing runs when `context` is destroyed first.
template <class T>
void whenFinished(const QFuture<T>& future, QObject* context, std::function<void(const QFuture<T>&)> handler) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handler = std::move(handler)] {
        handler(watcher->future());
        watcher->deleteLater();
    });
    watcher->setFuture(future);
}

namespace detail {
// The error a finished future holds, if any: the text of its exception, or that it was abandoned.
template <class T> std::optional<Failure> futureError(const QFuture<T>& future, bool hasResult) {
    try {
        QFuture<T>(future).waitForFinished(); // rethrows the stored exception
    } catch (const std::exception& error) {
        return GenericFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        return GenericFailure(QStringLiteral("unknown error"));
    }
    if (future.isCanceled() && !hasResult) return GenericFailure(QStringLiteral("abandoned before it finished"));
    return std::nullopt;
}
} // namespace detail

// What a finished future ended with, as a value or a failure.
template <class T> FailureOr<T> futureOutcome(const QFuture<T>& future) {
    if (auto error = detail::futureError(future, future.resultCount() > 0)) return *error;
    return future.result();
}

inline FailureOr<void> futureOutcome(const QFuture<void>& future) {
    if (auto error = detail::futureError(future, !future.isCanceled())) return *error;
    return {};
}

// Work that reports its own failure as a value: an error and the value's failure read alike.
inline FailureOr<void> futureOutcome(const QFuture<FailureOr<void>>& future) {
    if (auto error = detail::futureError(future, future.resultCount() > 0)) return *error;
    return future.result();
}

// The same for work with a value: the future's error and the work's failure read alike.
template <class T> FailureOr<T> futureAnswer(const QFuture<FailureOr<T>>& future) {
    if (auto error = detail::futureError(future, future.resultCount() > 0)) return *error;
    return future.result();
}

} // namespace morvik
