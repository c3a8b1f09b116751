#pragma once

#include <QtCore/QEventLoop>
#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>

namespace morvik {

// Starts the time-outs of bounded waits. The Qt one uses a timer; tests hand in one whose time-outs
// fire on the next turn of the event loop, so a wait's time-out path runs without waiting.
class TimeoutScheduler {
public:
    virtual ~TimeoutScheduler() = default;
    virtual void start(std::chrono::milliseconds timeout, std::function<void()> onTimeout) = 0;

    static TimeoutScheduler& qtTimers();
};

enum class WaitStatus { completed, failed, timedOut };

struct WaitOutcome {
    WaitStatus status = WaitStatus::completed;
    QString error;

    bool completed() const { return status == WaitStatus::completed; }
};

// The error text a finished future failed with (empty when it did not fail).
QString futureErrorText(const QFuture<void>& future);

// Runs `done` with the future's error text (empty on success) once it finishes, on the event loop,
// unless `context` is gone by then. Nothing waits for it.
void whenFinished(const QFuture<void>& future, QObject* context, std::function<void(const QString& error)> done);

// Waits at most `timeout` for the future while the event loop keeps running. After a time-out the
// work is not cancelled: it finishes in the background, and `onLate` (when given) runs when it does.
template <class T>
WaitOutcome waitAtMost(QFuture<T> future, std::chrono::milliseconds timeout, TimeoutScheduler& timeouts,
                       std::function<void(const WaitOutcome&)> onLate = {}) {
    if (!future.isFinished()) {
        QEventLoop loop;
        auto state = std::make_shared<WaitStatus>(WaitStatus::completed);
        auto decided = std::make_shared<bool>(false);
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, decided, onLate, &loop, future] {
            watcher->deleteLater();
            if (!*decided) {
                *decided = true;
                loop.quit();
            } else if (onLate) {
                const QString error = futureErrorText(QFuture<void>(future));
                onLate(WaitOutcome{error.isEmpty() ? WaitStatus::completed : WaitStatus::failed, error});
            }
        });
        watcher->setFuture(future);
        timeouts.start(timeout, [state, decided, loopPointer = QPointer<QEventLoop>(&loop)] {
            if (*decided) return;
            *decided = true;
            *state = WaitStatus::timedOut;
            if (loopPointer) loopPointer->quit();
        });
        loop.exec();
        if (*state == WaitStatus::timedOut) return {WaitStatus::timedOut, {}};
    }
    const QString error = futureErrorText(QFuture<void>(future));
    return {error.isEmpty() ? WaitStatus::completed : WaitStatus::failed, error};
}

} // namespace morvik
