/*
 * Sends lifecycle states through one switch to handlers that look at the service pointers when the
 * event arrives, so bind may run before or after attach. Pause and detach finish their work within
 * the call, while a resume starts a sync whose end comes back later through context_. The two ways
 * a resume can fail, an exception thrown at once and a future that ends in failure, meet in
 * resumeFailed.
 */
#include "app/core/desktop/desktop_lifecycle_observer.h"

#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_crash_reporter.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "app/core/async/future_outcome.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include <exception>

namespace morvik {

void DesktopLifecycleObserver::bind(DesktopCrashReporter* crash, DesktopSyncService* sync,
                                    DesktopBackgroundTaskManager* tasks) {
    crash_ = crash;
    sync_ = sync;
    tasks_ = tasks;
}

void DesktopLifecycleObserver::attach(AppLifecycleSource& source) {
    if (attached_) return;
    attached_ = true;
    lifecycle_ = source.listen([this](AppLifecycleState state) { didChangeAppLifecycleState(state); });
}

void DesktopLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::detached:
        detach();
        return;
    case AppLifecycleState::resumed:
        resume();
        return;
    case AppLifecycleState::paused:
        pause();
        return;
    // These states start no work. Naming them instead of using a default lets the compiler's
    // switch warning point out a state added later.
    case AppLifecycleState::inactive:
    case AppLifecycleState::hidden:
        return;
    }
}

void DesktopLifecycleObserver::pause() {
    if (!tasks_) return;
    try {
        (void)tasks_->checkpointAll();
    } catch (const std::exception& error) {
        writeLineWithStackTrace(QStringLiteral("DesktopLifecycle pause: ") + QString::fromUtf8(error.what()));
    }
}

void DesktopLifecycleObserver::resume() {
    if (!sync_) return;
    QFuture<void> synced;
    try {
        synced = sync_->onAppResume();
    } catch (const std::exception& error) {
        resumeFailed(QString::fromUtf8(error.what()));
        return;
    }
    // The try above catches only what onAppResume throws before it returns; a later error travels
    // inside the future and is read here.
    whenFinished<void>(synced, &context_, [this](const QFuture<void>& done) {
        if (const auto outcome = futureOutcome(done); !outcome) resumeFailed(outcome.failure().message);
    });
}

void DesktopLifecycleObserver::detach() {
    if (!tasks_) return;
    try {
        tasks_->cancelAll();
    } catch (const std::exception& error) {
        writeLineWithStackTrace(QStringLiteral("DesktopLifecycle detach: ") + QString::fromUtf8(error.what()));
    }
}

void DesktopLifecycleObserver::resumeFailed(const QString& error) {
    // Taken once, so the console and the crash reporter get the same trace. It shows this call,
    // not the place where the sync failed.
    const QString stackTrace = currentStackTrace();
    Console::writeLine(QStringLiteral("DesktopLifecycle resume: ") + error + u'\n' + stackTrace);
    if (crash_) crash_->recordError(error, stackTrace);
}

} // namespace morvik
