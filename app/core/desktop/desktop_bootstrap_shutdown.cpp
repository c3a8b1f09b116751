/*
 * Takes the desktop down in two separate stages. Closing the main window saves the session, then
 * stops the running services, and only then answers that the window may close. Stopping leaves the
 * service objects in their slots; releasing them later destroys them, newest first. Errors while
 * saving or stopping are caught on the way, so they do not keep the window open.
 */
#include "app/core/desktop/desktop_bootstrap.h"

#include "app/core/async/future_outcome.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_session_recovery.h"
#include "app/core/desktop/desktop_status_bar_controller.h"
#include "app/core/desktop/desktop_system_tray.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/desktop/desktop_window_state.h"
#include "app/core/desktop/desktop_workspace_manager.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/exception_text.h"

#include <QtCore/QPromise>

#include <exception>

namespace morvik {

namespace {

// Runs one step of the orderly shutdown; its error is written and the shutdown goes on.
void shutdownStep(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        Console::writeLine(QStringLiteral("DesktopBootstrap.shutdownForExit: ") +
                           exceptionText(std::current_exception()));
    }
}

} // namespace

void DesktopBootstrap::installCloseInterceptor() {
    window().setCloseInterceptor([this] { return interceptClose(); });
}

// The session is saved before anything stops, because it reads the window's state and the
// workspace. A workspace that was never built is stored as an empty object.
QFuture<bool> DesktopBootstrap::interceptClose() {
    try {
        const Json session{{"closedAt", toStd(isoDateTimeText(clock().now()))},
                           {"window", desktopWindowStateToJson(window().state())},
                           {"workspace", workspace_.isSet() ? workspace().current().toMap() : Json::object()}};
        (void)sessionRecovery().saveSession(session);
    } catch (...) {
        // The session is a convenience; closing goes on without it.
    }
    // The promise is shared so that it lives until the continuation answers, even after this
    // method has returned. If the continuation is dropped with its context, destroying the
    // unfinished promise cancels the future instead of leaving it pending.
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    whenFinished<void>(shutdownForExit(), context_.get(), [answer](const QFuture<void>&) {
        answer->addResult(true);
        answer->finish();
    });
    return answer->future();
}

void DesktopBootstrap::syncManagerPause() {
    try {
        if (HybridOfflineBootstrap* stack = readyOfflineStack()) stack->syncManager().pause();
    } catch (...) {
        // Pausing is best effort: the process is about to end.
    }
}

// Both halves run before this returns. Until start-up has completed, only the offline stack is
// stopped.
QFuture<void> DesktopBootstrap::shutdownForExit() {
    if (initialized_) shutdownDesktopSide();
    shutdownOfflineStack();
    return DesktopStartupSequence::done();
}

// Each service gets its own step, so a tray that throws still leaves the status bar, the tasks and
// the window to be stopped.
void DesktopBootstrap::shutdownDesktopSide() {
    shutdownStep([this] { syncManagerPause(); });
    shutdownStep([this] {
        trayActions_.reset();
        if (systemTray_.isSet()) systemTray().dispose();
    });
    shutdownStep([this] {
        if (statusBar_.isSet()) statusBar().stop();
    });
    shutdownStep([this] {
        if (tasks_.isSet()) tasks().dispose();
    });
    shutdownStep([this] {
        if (window_.isSet()) window().dispose();
    });
}

void DesktopBootstrap::shutdownOfflineStack() {
    try {
        HybridOfflineBootstrap* stack = readyOfflineStack();
        if (!stack) return;
        // An initialized desktop has already paused the synchroniser in its first step; this pause
        // serves a shutdown before that point.
        stack->syncManager().pause();
        stack->syncManager().dispose();
        stack->connectivity().dispose();
    } catch (...) {
        Console::writeLine(QStringLiteral("Hybrid shutdown: ") + exceptionText(std::current_exception()));
    }
}

void DesktopBootstrap::releaseServices() {
    // Nothing answers the tray once it is gone; the tray goes before the services its actions reach.
    trayActions_.reset();
    // This empties the tray's slot early, so its entry in the list below finds nothing to do and
    // the tray is reported once.
    release(systemTray_);
    // Slots filled as platform, then paths, are released as paths, then platform, so a service
    // never outlives one it was built over.
    for (auto next = releases_.rbegin(); next != releases_.rend(); ++next)
        (*next)();
    releases_.clear();
    // The database slot holds only a plain pointer, so the owned store goes last, after the
    // services that may use it.
    ownDatabase_.reset();
}

} // namespace morvik
