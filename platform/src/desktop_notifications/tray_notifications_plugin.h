#pragma once

#include "morvik/platform/desktop_notifications_plugin.h"

#include <QtCore/QPointer>

class QSystemTrayIcon;

namespace morvik {

// Desktop notifications as messages of the program's one system tray icon. Without a system tray the
// plugin answers false, and the application writes its notifications to the console instead.
class TrayNotificationsPlugin final : public DesktopNotificationsPlugin {
public:
    // `sharedIcon` is the icon to show messages on; without one, the icon the system tray plugin shows
    // (`QtSystemTrayPlugin::shownIcon`), looked up at each message. The plugin never shows an icon of
    // its own.
    explicit TrayNotificationsPlugin(QSystemTrayIcon* sharedIcon = nullptr);
    ~TrayNotificationsPlugin() override;

    QFuture<bool> initialize() override;
    QFuture<void> show(int id, const QString& title, const QString& body) override;

private:
    QSystemTrayIcon* icon() const;

    QPointer<QSystemTrayIcon> sharedIcon_;
    bool initialized_ = false;
};

} // namespace morvik
