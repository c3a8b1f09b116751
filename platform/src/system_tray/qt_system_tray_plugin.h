#pragma once

#include "morvik/platform/system_tray_plugin.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace morvik {

// The tray icon as a QSystemTrayIcon with a QMenu. `assetsFolder` is the program's assets folder: the
// asset path "assets/x" names the file x in it.
class QtSystemTrayPlugin final : public SystemTrayPlugin {
public:
    explicit QtSystemTrayPlugin(QString assetsFolder);
    ~QtSystemTrayPlugin() override;

    PlatformResult<void> setIcon(const QString& path) override;
    PlatformResult<void> setContextMenu(const std::vector<TrayMenuItem>& items) override;
    PlatformResult<void> setToolTip(const QString& toolTip) override;
    PlatformResult<void> addListener(TrayListener* listener) override;
    PlatformResult<void> removeListener(TrayListener* listener) override;
    PlatformResult<void> destroy() override;

    // The menu as built by the last `setContextMenu` (null before).
    QMenu* contextMenu() const { return menu_.get(); }
    bool isIconShown() const;

    // The program's tray icon: the one most recently shown by a tray plugin and not yet destroyed, null
    // when none is. The desktop notifications show their messages on it rather than on an icon of
    // their own.
    static QSystemTrayIcon* shownIcon();

private:
    QString resolvePath(const QString& path) const;
    void notifyChosen(const TrayMenuItem& item);

    QString assetsFolder_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    std::vector<TrayListener*> listeners_;
};

} // namespace morvik
