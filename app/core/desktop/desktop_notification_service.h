#pragma once

#include "app/core/async/broadcast_stream.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <deque>
#include <memory>

namespace morvik {

class DesktopNotificationsPlugin;

// What the desktop was asked to show.
struct DesktopNotification {
    QString title;
    QString body;
    QString category;

    bool operator==(const DesktopNotification&) const = default;
};

// Shows notifications through the desktop's notifications plugin, or, when the desktop cannot show
// them, as a console line. Keeps the newest 200 it was asked to show.
class DesktopNotificationService {
public:
    static constexpr std::size_t shownLimit = 200;

    // `plugin` is null when this build has no desktop notifications.
    explicit DesktopNotificationService(std::shared_ptr<DesktopNotificationsPlugin> plugin);

    // Completes once the plugin has answered; never fails (a failure is written to the console and
    // leaves the console form in use).
    QFuture<void> initialize();

    // Completes once the notification has been shown; never fails.
    QFuture<void> show(const QString& title, const QString& body, const QString& category);
    QFuture<void> notifyBackupComplete(const QString& path);

    bool isNativeAvailable() const { return nativeAvailable_; }
    const std::deque<DesktopNotification>& shown() const { return shown_; }
    const BroadcastStream<DesktopNotification>& notifications() const { return notifications_; }

private:
    std::shared_ptr<DesktopNotificationsPlugin> plugin_;
    std::deque<DesktopNotification> shown_;
    bool nativeAvailable_ = false;
    int nextNativeId_ = 1;
    BroadcastStream<DesktopNotification> notifications_;
    QObject context_;
};

} // namespace morvik
