#pragma once

#include "morvik/platform/desktop_notifications_plugin.h"

#include <QtCore/QPointer>

#include <memory>

class QSystemTrayIcon;

namespace morvik {

// Desktop notifications as messages of the system tray icon. Without a system tray the plugin answers
// false, and the application writes its notifications to the console instead.
class TrayNotificationsPlugin final : public DesktopNotificationsPlugin {
public:
    // `sharedIcon` is the program's tray icon when it has one; otherwise the plugin shows its own, with
    // the application's window icon.
    explicit TrayNotificationsPlugin(QSystemTrayIcon* sharedIcon = nullptr);
    ~TrayNotificationsPlugin() override;

    QFuture<bool> initialize() override;
    QFuture<void> show(int id, const QString& title, const QString& body) override;

private:
    QSystemTrayIcon* icon() const;

    QPointer<QSystemTrayIcon> sharedIcon_;
    std::unique_ptr<QSystemTrayIcon> ownIcon_;
    bool initialized_ = false;
};

} // namespace morvik
