/*
 * Turns the Qt event loop by hand for tests, bounded by a number of turns, by a timeout, or by a
 * fixed three rounds. Each turn also sends the deferred deletes, which processEvents leaves queued
 * when no outer loop is running.
 */
#include "support/event_loop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEvent>
#include <QtCore/QTimer>

namespace morvik::testing {

bool processEventsUntil(const std::function<bool()>& done, int maxTurns) {
    for (int turn = 0; turn < maxTurns; ++turn) {
        if (done()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checked once more because the last turn may have fulfilled the condition.
    return done();
}

bool waitForEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    QTimer wake; // ends the last wait when the time is up
    wake.setSingleShot(true);
    wake.start(timeout);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void drainEvents() {
    // Handling one event can post another, so several rounds are run; a chain longer than that may
    // still leave events queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace morvik::testing
