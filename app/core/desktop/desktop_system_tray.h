#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/platform_capability_detector.h"
#include "app/core/errors/failure_or.h"

#include "morvik/platform/system_tray_plugin.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace morvik {

class AssetBundle;
class DesktopPreferences;
class DesktopWindowManager;
class FolderLookup;

// The program's tray icon: its menu brings the window back or asks for a sync, a backup or to quit.
// Chosen actions are published by key on `actions`.
class TrayBackend final : private TrayListener {
public:
    static constexpr const char* iconAsset = "assets/branding/logos/app_logo.png";
    static constexpr const char* iconCopyName = "morvik_tray_icon.png";
    static constexpr const char* toolTip = "Morvik School ERP";

    // `plugin` may be null (no tray in this build): set-up then fails and the backend stays not ready.
    TrayBackend(DesktopWindowManager& window, DesktopPreferences& preferences, std::shared_ptr<SystemTrayPlugin> plugin,
                std::shared_ptr<AssetBundle> assets, const FolderLookup& folders);
    ~TrayBackend() override;
    TrayBackend(const TrayBackend&) = delete;
    TrayBackend& operator=(const TrayBackend&) = delete;

    // Never fails; without a tray the error is written to the console.
    void initialize();
    bool isReady() const { return ready_; }
    void onTrayMenuItemClick(const TrayMenuItem& item) override;
    void restoreFromTray();
    const BroadcastStream<QString>& actions() const { return actions_; }
    // Removes the icon and closes the action stream.
    void dispose();

    const QString& syncStatus() const { return syncStatus_; }
    std::vector<TrayMenuItem> menu() const;

private:
    FailureOr<void> setUp();
    // The copied icon file's path, or the asset path when it cannot be copied.
    QString iconPath() const;

    DesktopWindowManager& window_;
    DesktopPreferences& preferences_;
    std::shared_ptr<SystemTrayPlugin> plugin_;
    std::shared_ptr<AssetBundle> assets_;
    const FolderLookup& folders_;
    QString syncStatus_ = QStringLiteral("idle");
    bool ready_ = false;
    bool listening_ = false;
    // The plugin found no system tray on this desktop.
    bool desktopHasNoTray_ = false;
    BroadcastStream<QString> actions_;
};

// The backend over the logo compiled into the program.
std::unique_ptr<TrayBackend> createTray(DesktopPreferences& preferences, DesktopWindowManager& window,
                                        std::shared_ptr<SystemTrayPlugin> plugin, const FolderLookup& folders);

class DesktopSystemTray {
public:
    DesktopSystemTray(const PlatformCapabilityDetector& capabilities, std::unique_ptr<TrayBackend> backend);
    ~DesktopSystemTray();

    void initialize() { backend_->initialize(); }
    const BroadcastStream<QString>& actions() const { return backend_->actions(); }
    void dispose() { backend_->dispose(); }

    const PlatformCapabilityDetector& capabilities() const { return capabilities_; }
    TrayBackend& backend() { return *backend_; }

private:
    PlatformCapabilityDetector capabilities_;
    std::unique_ptr<TrayBackend> backend_;
};

} // namespace morvik
