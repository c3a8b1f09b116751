#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik::plugins {

// Registration names of the native plugins, in the order the host registers them.
inline const QString documentDatabase = QStringLiteral("document_database");
inline const QString networkConnectivity = QStringLiteral("network_connectivity");
inline const QString fileSelector = QStringLiteral("file_selector");
inline const QString appCheck = QStringLiteral("app_check");
inline const QString authentication = QStringLiteral("authentication");
inline const QString cloudCore = QStringLiteral("cloud_core");
inline const QString fileStorage = QStringLiteral("file_storage");
inline const QString embeddedDatabase = QStringLiteral("embedded_database");
inline const QString printing = QStringLiteral("printing");
inline const QString screenInformation = QStringLiteral("screen_information");
inline const QString systemTray = QStringLiteral("system_tray");
inline const QString urlLauncher = QStringLiteral("url_launcher");
inline const QString windowManager = QStringLiteral("window_manager");

// Not among the host's native plugins: analytics, push and the secret sealer are served beside the cloud
// core, desktop notifications by the library the application loads by name.
inline const QString analytics = QStringLiteral("analytics");
inline const QString pushMessaging = QStringLiteral("push_messaging");
inline const QString secretSealer = QStringLiteral("secret_sealer");
inline const QString desktopNotifications = QStringLiteral("desktop_notifications");

inline QStringList nativeRegistrationOrder() {
    return {documentDatabase, networkConnectivity, fileSelector,     appCheck, authentication,
            cloudCore,        fileStorage,         embeddedDatabase, printing, screenInformation,
            systemTray,       urlLauncher,         windowManager};
}

} // namespace morvik::plugins
