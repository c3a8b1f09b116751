#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// One entry of the tray icon's menu; a separator has no key or label.
struct TrayMenuItem {
    QString key;
    QString label;
    bool enabled = true;
    bool separator = false;

    static TrayMenuItem separatorItem() { return {.key = {}, .label = {}, .enabled = true, .separator = true}; }
    bool operator==(const TrayMenuItem&) const = default;
};

class TrayListener {
public:
    virtual ~TrayListener() = default;
    // The user chose `item` from the tray icon's menu.
    virtual void onTrayMenuItemClick(const TrayMenuItem& item) = 0;
};

// The program's icon in the desktop's system tray.
class SystemTrayPlugin : public Plugin {
public:
    // Shows the icon from an image file: an absolute path, or an asset path ("assets/...") looked up in
    // the program's assets folder. Fails when the desktop has no system tray or the image is unusable.
    virtual PlatformResult<void> setIcon(const QString& path) = 0;
    virtual PlatformResult<void> setContextMenu(const std::vector<TrayMenuItem>& items) = 0;
    virtual PlatformResult<void> setToolTip(const QString& toolTip) = 0;

    // A listener is not owned and must be removed before it goes.
    virtual PlatformResult<void> addListener(TrayListener* listener) = 0;
    virtual PlatformResult<void> removeListener(TrayListener* listener) = 0;

    // Removes the icon from the tray.
    virtual PlatformResult<void> destroy() = 0;
};

} // namespace morvik
