#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_background_task.h"
#include "app/core/desktop/desktop_center_notification.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class Clock;
class DelayScheduler;
class DesktopBackgroundTaskManager;
class DesktopNotificationCenter;
class DesktopSyncService;
class HybridConnectivityService;
class HybridOfflineBootstrap;

// What one refresh of the status bar gathered.
struct DesktopStatusBarState {
    QDateTime at;
    bool online = false;
    qint64 pendingSync = 0;
    bool syncRunning = false;
    std::optional<QString> syncPhase;
    std::vector<DesktopBackgroundTask> activeTasks;
    int pendingNotifications = 0;
    std::vector<DesktopCenterNotification> notificationHistory;

    bool operator==(const DesktopStatusBarState&) const = default;
};

// Refreshes the status bar's state every 3 seconds from the connectivity, the synchroniser's status, the
// running background tasks and the notification center, and publishes each state.
class DesktopStatusBarController {
public:
    static constexpr std::chrono::seconds refreshInterval{3};

    // The offline stack when it is ready, else none: asked for the connectivity (when none was handed over)
    // and for the pending count (when the sync status has none).
    using ReadyOfflineStack = std::function<HybridOfflineBootstrap*()>;

    struct Sources {
        DesktopSyncService& sync;
        DesktopBackgroundTaskManager& tasks;
        DesktopNotificationCenter& notifications;
        HybridConnectivityService* connectivity = nullptr;
        ReadyOfflineStack offlineStack;
    };

    DesktopStatusBarController(Sources sources, DelayScheduler& delays, const Clock& clock);

    // Starts (or restarts) the periodic refresh and refreshes once at once.
    void start();
    void refresh();
    void stop();
    bool isRunning() const { return running_; }

    const DesktopStatusBarState& state() const { return state_; }
    const BroadcastStream<DesktopStatusBarState>& changes() const { return changes_; }

private:
    void scheduleTick();

    Sources sources_;
    DelayScheduler& delays_;
    const Clock& clock_;
    DesktopStatusBarState state_;
    BroadcastStream<DesktopStatusBarState> changes_;
    bool running_ = false;
    // Each start or stop begins a new generation: a tick of an earlier one does nothing. Shared with the
    // pending ticks, so that a tick after the controller is gone does nothing either.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace morvik
