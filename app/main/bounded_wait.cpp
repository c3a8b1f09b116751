/*
 * Supplies the parts of bounded waiting that need no template: the timer-based scheduler, a
 * callback for a finished future, and the reading of a future's error as text.
 */
#include "app/main/bounded_wait.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QTimer>

#include <exception>

namespace morvik {

namespace {
class QtTimeoutScheduler final : public TimeoutScheduler {
public:
    void start(std::chrono::milliseconds timeout, std::function<void()> onTimeout) override {
        QTimer::singleShot(timeout, std::move(onTimeout));
    }
};
} // namespace

TimeoutScheduler& TimeoutScheduler::qtTimers() {
    // Built on the first call and shared by all callers; it holds no state of its own.
    static QtTimeoutScheduler scheduler;
    return scheduler;
}

void whenFinished(const QFuture<void>& future, QObject* context, std::function<void(const QString& error)> done) {
    auto* watcher = new QFutureWatcher<void>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, future, done = std::move(done)] {
        watcher->deleteLater();
        done(futureErrorText(future));
    });
    // Without its context the watcher has nobody to tell: it goes with the context.
    QObject::connect(context, &QObject::destroyed, watcher, &QObject::deleteLater);
    // Set after the connections, so that the finished signal of an already finished future is not
    // missed.
    watcher->setFuture(future);
}

QString futureErrorText(const QFuture<void>& future) {
    try {
        // Rethrows the exception stored in the future, which the handlers turn into text. It would
        // block on an unfinished future, so callers pass finished ones.
        QFuture<void>(future).waitForFinished();
    } catch (const AsyncFailure& failure) {
        return failure.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    // A cancelled future may carry no exception, so it is checked separately; otherwise the empty
    // text would read as success.
    if (future.isCanceled()) return QStringLiteral("cancelled");
    return {};
}

} // namespace morvik
