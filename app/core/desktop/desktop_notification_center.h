#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_center_notification.h"
#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <deque>
#include <vector>

namespace morvik {

class DelayScheduler;
class DesktopNotificationService;
class DesktopPreferences;
class NativeStorageProvider;

// The application's own notifications: categories the user switched off are dropped, the others are
// queued and shown one at a time 80 ms apart (errors at once), and the newest delivered ones are kept
// as a history that survives a restart.
class DesktopNotificationCenter {
public:
    static constexpr std::size_t queueLimit = 100;
    static constexpr std::size_t historyLimit = 300;
    static constexpr std::size_t storedLimit = 100;
    static constexpr std::chrono::milliseconds deliveryPause{80};
    static QString historyKey() { return QStringLiteral("notifications.center.history"); }

    DesktopNotificationCenter(DesktopNotificationService& service, const DesktopPreferences& preferences,
                              NativeStorageProvider& storage, DelayScheduler& delays,
                              const Clock& clock = Clock::system());

    // Loads the stored history; what cannot be read is left out (and written to the console).
    void initialize();

    // Completes once an immediate notification has been delivered (with the failure of storing it, if
    // any), or once a queued one is in the queue. The queue keeps the newest 100.
    QFuture<FailureOr<void>> enqueue(const QString& title, const QString& body, const QString& category,
                                     DesktopNotificationSeverity severity = DesktopNotificationSeverity::info,
                                     bool immediate = false);
    QFuture<FailureOr<void>> notifyError(const QString& message);

    // Delivered notifications neither archived nor dismissed, newest first.
    std::vector<DesktopCenterNotification> history() const;
    // Queued notifications plus unread ones in the history.
    int pendingCount() const;

    const BroadcastStream<DesktopCenterNotification>& notifications() const { return notifications_; }

private:
    struct QueuedNotification {
        QString title;
        QString body;
        QString category;
        DesktopNotificationSeverity severity;
    };

    bool categoryAllowed(const QString& category) const;
    QFuture<FailureOr<void>> deliver(const QueuedNotification& notification);
    void drain();
    void deliverNextQueued();

    DesktopNotificationService& service_;
    const DesktopPreferences& preferences_;
    NativeStorageProvider& storage_;
    DelayScheduler& delays_;
    const Clock& clock_;
    std::deque<QueuedNotification> queue_;
    bool draining_ = false;
    std::deque<DesktopCenterNotification> history_;
    BroadcastStream<DesktopCenterNotification> notifications_;
    QObject context_;
};

} // namespace morvik
