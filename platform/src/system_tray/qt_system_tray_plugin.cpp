/*
 * Shows a tray icon with a menu and passes each chosen menu item to the listeners. The first
 * successful setIcon creates the icon; a menu set earlier waits in menu_ and is attached then,
 * while a tool tip needs the icon to exist already. A pointer shared by the whole program records
 * the icon shown last.
 */
#include "system_tray/qt_system_tray_plugin.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

#include <algorithm>

namespace morvik {

namespace {
const QString assetPrefix = QStringLiteral("assets/");

// Not an owner: the icon belongs to its plugin, and the pointer clears itself when the icon goes.
QPointer<QSystemTrayIcon>& programIcon() {
    static QPointer<QSystemTrayIcon> icon;
    return icon;
}
} // namespace

QSystemTrayIcon* QtSystemTrayPlugin::shownIcon() {
    return programIcon().data();
}

QtSystemTrayPlugin::QtSystemTrayPlugin(QString assetsFolder) : assetsFolder_(std::move(assetsFolder)) {}

// Members are destroyed in reverse order of declaration, which would take menu_ before icon_; the
// explicit reset turns that round.
QtSystemTrayPlugin::~QtSystemTrayPlugin() {
    // The menu must outlive the icon that shows it.
    icon_.reset();
}

QString QtSystemTrayPlugin::resolvePath(const QString& path) const {
    // With the folder "/opt/x/assets", "assets/tray.png" becomes "/opt/x/assets/tray.png"; a path
    // without the prefix stays as given.
    if (QFileInfo(path).isAbsolute() || !path.startsWith(assetPrefix)) return path;
    return QDir(assetsFolder_).filePath(path.mid(assetPrefix.size()));
}

PlatformResult<void> QtSystemTrayPlugin::setIcon(const QString& path) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return PlatformError(errorCodes::unavailable, QStringLiteral("this desktop has no system tray"));
    const QString file = resolvePath(path);
    const QIcon image(file);
    // Building a QIcon from a missing or unreadable file reports no error, so this check has to,
    // before the shown icon is touched.
    if (!QFileInfo::exists(file) || image.availableSizes().isEmpty())
        return PlatformError(errorCodes::notFound, QStringLiteral("no usable tray icon image at %1").arg(file));
    if (!icon_) icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setIcon(image);
    if (menu_) icon_->setContextMenu(menu_.get());
    icon_->show();
    programIcon() = icon_.get();
    return {};
}

PlatformResult<void> QtSystemTrayPlugin::setContextMenu(const std::vector<TrayMenuItem>& items) {
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.label);
        action->setEnabled(item.enabled);
        // The item is captured by value, as the caller's vector may be gone by the time of the
        // click.
        QObject::connect(action, &QAction::triggered, action, [this, item] { notifyChosen(item); });
    }
    // The icon gets the new menu before the next line deletes the old one, since QSystemTrayIcon
    // does not own its menu.
    if (icon_) icon_->setContextMenu(menu.get());
    menu_ = std::move(menu);
    return {};
}

PlatformResult<void> QtSystemTrayPlugin::setToolTip(const QString& toolTip) {
    if (!icon_) return PlatformError(errorCodes::failedPrecondition, QStringLiteral("the tray icon is not shown"));
    icon_->setToolTip(toolTip);
    return {};
}

PlatformResult<void> QtSystemTrayPlugin::addListener(TrayListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
    return {};
}

PlatformResult<void> QtSystemTrayPlugin::removeListener(TrayListener* listener) {
    std::erase(listeners_, listener);
    return {};
}

PlatformResult<void> QtSystemTrayPlugin::destroy() {
    if (icon_) icon_->hide();
    icon_.reset();
    menu_.reset();
    return {};
}

bool QtSystemTrayPlugin::isIconShown() const {
    return icon_ && icon_->isVisible();
}

void QtSystemTrayPlugin::notifyChosen(const TrayMenuItem& item) {
    // Walks a copy, as a listener may change the list while it is told; the check against
    // listeners_ skips one removed meanwhile.
    const std::vector<TrayListener*> listeners = listeners_;
    for (TrayListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->onTrayMenuItemClick(item);
}

} // namespace morvik
