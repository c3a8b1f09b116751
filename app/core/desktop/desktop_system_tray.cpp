/*
 * Puts the program's icon into the system tray and turns menu clicks into actions. `initialize`
 * runs `setUp` and takes everything back if a step fails, leaving the backend not ready. A click
 * on the show item restores the window through the window manager, while other items are only
 * published by key for listeners to act on. `dispose` removes the icon and ends the action stream.
 */
#include "app/core/desktop/desktop_system_tray.h"

#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/desktop/folder_lookup.h"
#include "app/core/master_data/asset_bundle.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>

namespace morvik {

namespace {

// Ties the menu entry to the click handler, which compares against this same key.
const QString showKey = QStringLiteral("tray.show");
// Published for a restore instead of the clicked key, so listeners see `tray.restore` and not
// `tray.show`.
const QString restoredAction = QStringLiteral("tray.restore");

} // namespace

TrayBackend::TrayBackend(DesktopWindowManager& window, DesktopPreferences& preferences,
                         std::shared_ptr<SystemTrayPlugin> plugin, std::shared_ptr<AssetBundle> assets,
                         const FolderLookup& folders)
    : window_(window), preferences_(preferences), plugin_(std::move(plugin)), assets_(std::move(assets)),
      folders_(folders) {}

TrayBackend::~TrayBackend() {
    // Depends on `listening_`, which `dispose` and a failed set-up clear, so the listener is not
    // removed twice.
    if (listening_) static_cast<void>(plugin_->removeListener(this));
}

// The sync status becomes part of the item's text when the menu is built; a menu already handed to
// the plugin keeps its old text.
std::vector<TrayMenuItem> TrayBackend::menu() const {
    return {
        {showKey, QStringLiteral("Show Morvik ERP"), true, false},
        {QStringLiteral("tray.sync"), QStringLiteral("Sync status: ") + syncStatus_, true, false},
        TrayMenuItem::separatorItem(),
        {QStringLiteral("tray.sync_now"), QStringLiteral("Sync Now"), true, false},
        {QStringLiteral("tray.backup"), QStringLiteral("Backup Now"), true, false},
        TrayMenuItem::separatorItem(),
        {QStringLiteral("tray.quit"), QStringLiteral("Quit"), true, false},
    };
}

QString TrayBackend::iconPath() const {
    const QString asset = QString::fromLatin1(iconAsset);
    // A null bundle is treated like an asset that was not found, so both end in the same fallback.
    const auto bytes = assets_ ? assets_->load(asset) : FailureOr<QByteArray>(NotFoundFailure(asset));
    const auto temporary = folders_.find(StandardFolder::temporary);
    if (!bytes || !temporary) return asset;
    // The fixed name makes a later start write over the earlier copy instead of adding another
    // file.
    const QString copy = QDir(*temporary).filePath(QString::fromLatin1(iconCopyName));
    return writeFileAtomically(copy, *bytes) ? copy : asset;
}

void TrayBackend::initialize() {
    if (auto set = setUp(); !set) {
        const QString line = QStringLiteral("TrayBackend init failed: ") + set.failure().message;
        // A desktop without a tray is not a fault of the program; anything else comes with its trace.
        if (desktopHasNoTray_)
            Console::writeLine(line);
        else
            writeLineWithStackTrace(line);
        // A half-made tray would stay on screen with nothing behind it.
        if (plugin_) {
            // Cleaned up here because `dispose` touches the plugin only when `ready_` is set,
            // which a failed set-up does not reach.
            if (listening_) static_cast<void>(plugin_->removeListener(this));
            static_cast<void>(plugin_->destroy());
        }
        listening_ = false;
        ready_ = false;
    }
}

// The icon comes first, since its error tells whether the desktop has a tray at all. `ready_` is
// set last, after the listener and the tool tip have succeeded too.
FailureOr<void> TrayBackend::setUp() {
    if (!plugin_) return GenericFailure(QStringLiteral("the system tray plugin is not available"));
    if (auto shown = plugin_->setIcon(iconPath()); !shown) {
        // Noted before the error is turned into a generic failure, so that `initialize` can choose
        // between a plain line and one with a trace.
        desktopHasNoTray_ = shown.error().code() == errorCodes::unavailable;
        return failureOf(shown.error(), Failure::Kind::generic);
    }
    if (auto added = plugin_->addListener(this); !added) return failureOf(added.error(), Failure::Kind::generic);
    // Set at once, so that a tool tip failure further down still gets the listener removed.
    listening_ = true;
    // The icon is still useful without its menu.
    static_cast<void>(plugin_->setContextMenu(menu()));
    if (auto tip = plugin_->setToolTip(QString::fromLatin1(toolTip)); !tip)
        return failureOf(tip.error(), Failure::Kind::generic);
    ready_ = true;
    return {};
}

void TrayBackend::onTrayMenuItemClick(const TrayMenuItem& item) {
    if (item.key == showKey)
        restoreFromTray();
    else
        actions_.publish(item.key);
}

void TrayBackend::restoreFromTray() {
    // The window is brought back only if the preference could be stored; the action below is
    // published in either case.
    if (auto stored = preferences_.setBool(QStringLiteral("window.hiddenToTray"), false); stored)
        window_.restore();
    else
        Console::writeLine(QStringLiteral("TrayBackend.restoreFromTray failed: ") + stored.failure().message);
    actions_.publish(restoredAction);
}

void TrayBackend::dispose() {
    // A second call, or one after a failed set-up, leaves the plugin alone.
    if (ready_) {
        static_cast<void>(plugin_->removeListener(this));
        static_cast<void>(plugin_->destroy());
        listening_ = false;
        ready_ = false;
    }
    // Closed even when the tray never came up, since the stream exists without it.
    actions_.close();
}

std::unique_ptr<TrayBackend> createTray(DesktopPreferences& preferences, DesktopWindowManager& window,
                                        std::shared_ptr<SystemTrayPlugin> plugin, const FolderLookup& folders) {
    return std::make_unique<TrayBackend>(window, preferences, std::move(plugin),
                                         std::make_shared<ResourceAssetBundle>(), folders);
}

DesktopSystemTray::DesktopSystemTray(const PlatformCapabilityDetector& capabilities,
                                     std::unique_ptr<TrayBackend> backend)
    : capabilities_(capabilities), backend_(std::move(backend)) {}

DesktopSystemTray::~DesktopSystemTray() = default;

} // namespace morvik
