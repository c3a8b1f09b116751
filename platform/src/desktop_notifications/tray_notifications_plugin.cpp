#include "desktop_notifications/tray_notifications_plugin.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QSystemTrayIcon>

#include <stdexcept>

namespace morvik {

namespace {
template <class T> QFuture<T> failedFuture(const char* reason) {
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(std::runtime_error(reason)));
}
} // namespace

TrayNotificationsPlugin::TrayNotificationsPlugin(QSystemTrayIcon* sharedIcon) : sharedIcon_(sharedIcon) {}

TrayNotificationsPlugin::~TrayNotificationsPlugin() = default;

QSystemTrayIcon* TrayNotificationsPlugin::icon() const {
    return ownIcon_ ? ownIcon_.get() : sharedIcon_.data();
}

QFuture<bool> TrayNotificationsPlugin::initialize() {
    if (initialized_) return QtFuture::makeReadyFuture(true);
    if (!QGuiApplication::instance()) return failedFuture<bool>("no application to show notifications for");
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return QtFuture::makeReadyFuture(false);
    if (!sharedIcon_) {
        // A tray message needs a visible icon to come from.
        ownIcon_ = std::make_unique<QSystemTrayIcon>(QGuiApplication::windowIcon());
        ownIcon_->show();
    }
    initialized_ = true;
    return QtFuture::makeReadyFuture(true);
}

QFuture<void> TrayNotificationsPlugin::show(int id, const QString& title, const QString& body) {
    Q_UNUSED(id); // a tray shows one message at a time; a newer one replaces it
    QSystemTrayIcon* const trayIcon = initialized_ ? icon() : nullptr;
    if (!trayIcon) return failedFuture<void>("notifications are not set up");
    if (!QSystemTrayIcon::supportsMessages()) return failedFuture<void>("this desktop's tray shows no messages");
    trayIcon->showMessage(title, body, QSystemTrayIcon::Information);
    return QtFuture::makeReadyFuture();
}

} // namespace morvik
