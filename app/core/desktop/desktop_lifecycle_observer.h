#pragma once

#include "app/core/offline/connectivity/app_lifecycle_source.h"

#include <QtCore/QObject>
#include <QtCore/QString>

namespace morvik {

class DesktopBackgroundTaskManager;
class DesktopCrashReporter;
class DesktopSyncService;

// The desktop's answer to the application's lifecycle: tasks are checkpointed on pause, a sync runs on
// resume and tasks are cancelled on detach. A service not bound is skipped, and no error escapes.
class DesktopLifecycleObserver {
public:
    DesktopLifecycleObserver() = default;
    DesktopLifecycleObserver(const DesktopLifecycleObserver&) = delete;
    DesktopLifecycleObserver& operator=(const DesktopLifecycleObserver&) = delete;

    void bind(DesktopCrashReporter* crash, DesktopSyncService* sync, DesktopBackgroundTaskManager* tasks);
    // Follows the lifecycle source; a second attach does nothing.
    void attach(AppLifecycleSource& source);
    bool isAttached() const { return attached_; }

    void didChangeAppLifecycleState(AppLifecycleState state);

private:
    void pause();
    void resume();
    void detach();
    void resumeFailed(const QString& error);

    DesktopCrashReporter* crash_ = nullptr;
    DesktopSyncService* sync_ = nullptr;
    DesktopBackgroundTaskManager* tasks_ = nullptr;
    Subscription lifecycle_;
    bool attached_ = false;
    // Receives the end of a resume's sync; declared last so it goes first.
    QObject context_;
};

} // namespace morvik
