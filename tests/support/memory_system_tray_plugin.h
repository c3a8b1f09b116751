#pragma once

#include "morvik/platform/system_tray_plugin.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace morvik::testing {

// The tray icon in memory: it holds the icon path, menu and tooltip, records calls by name, fails the
// calls named in `failing`, and lets a test choose a menu item.
class MemorySystemTrayPlugin final : public SystemTrayPlugin {
public:
    QString iconPath;
    bool iconShown = false;
    std::vector<TrayMenuItem> menu;
    QString toolTip;
    QStringList calls;
    // Told each call by name as it is made, before it takes effect.
    std::function<void(const QString& call)> onCall;
    std::set<QString> failing;
    std::vector<TrayListener*> listeners;

    // The user chooses `item` from the menu.
    void choose(const TrayMenuItem& item) {
        const std::vector<TrayListener*> current = listeners;
        for (TrayListener* listener : current)
            listener->onTrayMenuItemClick(item);
    }

    PlatformResult<void> setIcon(const QString& path) override {
        return change("setIcon", [&] {
            iconPath = path;
            iconShown = true;
        });
    }
    PlatformResult<void> setContextMenu(const std::vector<TrayMenuItem>& items) override {
        return change("setContextMenu", [&] { menu = items; });
    }
    PlatformResult<void> setToolTip(const QString& text) override {
        return change("setToolTip", [&] { toolTip = text; });
    }
    PlatformResult<void> addListener(TrayListener* listener) override {
        return change("addListener", [&] { listeners.push_back(listener); });
    }
    PlatformResult<void> removeListener(TrayListener* listener) override {
        return change("removeListener", [&] { std::erase(listeners, listener); });
    }
    PlatformResult<void> destroy() override {
        return change("destroy", [&] { iconShown = false; });
    }

private:
    template <class Apply> PlatformResult<void> change(const QString& name, Apply&& apply) {
        calls << name;
        if (onCall) onCall(name);
        if (failing.contains(name)) return PlatformError(errorCodes::unavailable, name + QStringLiteral(" refused"));
        apply();
        return {};
    }
};

} // namespace morvik::testing
