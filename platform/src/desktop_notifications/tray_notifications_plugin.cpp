/*
 * Shows notifications as messages of a tray icon owned elsewhere. initialize has to answer true
 * before show will do anything; show then looks the icon up afresh and reports what stands in the
 * way through a failed future instead of throwing.
 */
#include "desktop_notifications/tray_notifications_plugin.h"

#include "system_tray/qt_system_tray_plugin.h"

#include <QtGui/QGuiApplication>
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

// The QPointer turns null when its icon is destroyed, so the lookup then falls back to the
// plugin's shown icon. The result may be null, which show checks.
QSystemTrayIcon* TrayNotificationsPlugin::icon() const {
    return sharedIcon_ ? sharedIcon_.data() : QtSystemTrayPlugin::shownIcon();
}

QFuture<bool> TrayNotificationsPlugin::initialize() {
    if (initialized_) return QtFuture::makeReadyFuture(true);
    if (!QGuiApplication::instance()) return failedFuture<bool>("no application to show notifications for");
    // initialized_ stays false here, so a later call asks again and can succeed once there is a
    // tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return QtFuture::makeReadyFuture(false);
    // The messages come from the tray icon, which the desktop shows later in its start-up.
    initialized_ = true;
    return QtFuture::makeReadyFuture(true);
}

QFuture<void> TrayNotificationsPlugin::show(int id, const QString& title, const QString& body) {
    Q_UNUSED(id); // a tray shows one message at a time; a newer one replaces it
    if (!initialized_) return failedFuture<void>("notifications are not set up");
    QSystemTrayIcon* const trayIcon = icon();
    if (!trayIcon || !trayIcon->isVisible()) return failedFuture<void>("the tray icon is not shown");
    if (!QSystemTrayIcon::supportsMessages()) return failedFuture<void>("this desktop's tray shows no messages");
    trayIcon->showMessage(title, body, QSystemTrayIcon::Information);
    return QtFuture::makeReadyFuture();
}

} // namespace morvik
