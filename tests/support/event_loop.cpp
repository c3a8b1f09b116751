#include "support/event_loop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace morvik::testing {

bool processEventsUntil(const std::function<bool()>& done, int maxTurns) {
    for (int turn = 0; turn < maxTurns; ++turn) {
        if (done()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void drainEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace morvik::testing
