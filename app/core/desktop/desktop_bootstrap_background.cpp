#include "app/core/desktop/desktop_bootstrap.h"

#include "app/core/desktop/desktop_backup_service.h"
#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/core/desktop/desktop_performance.h"
#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/desktop_session_recovery.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "app/core/desktop/desktop_system_tray.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/utils/console.h"
#include "app/core/utils/exception_text.h"
#include "app/core/utils/stack_trace.h"
#include "morvik/platform/subscription.h"

#include <QtCore/QTimer>

#include <exception>

namespace morvik {

// The work the start-up leaves running: session recovery, housekeeping, the tray and launch at login.

void DesktopBootstrap::startSessionRecovery() {
    if (!preferences().restoreSession()) return;
    QTimer::singleShot(0, context_.get(), [this] {
        try {
            if (const auto recovered = sessionRecovery().recoverAutomatically(); !recovered)
                Console::writeLine(QStringLiteral("Session recovery: ") + recovered.failure().message);
        } catch (...) {
            Console::writeLine(QStringLiteral("Session recovery: ") + exceptionText(std::current_exception()));
        }
    });
}

void DesktopBootstrap::runHousekeeping() {
    try {
        performance().cleanupMemoryCache();
    } catch (...) {
        return; // a cache that cannot be cleaned also skips the temporary folder, unreported
    }
    QTimer::singleShot(0, context_.get(), [this] {
        try {
            performance().cleanupTempFiles();
        } catch (...) {
            // Housekeeping never disturbs the start-up; what is left is tried at the next start.
        }
    });
}

void DesktopBootstrap::initNativeExtras() {
    try {
        systemTray().initialize();
        startup().initialize();
        trayActions_ = std::make_unique<Subscription>(
            systemTray().actions().listen([this](const QString& action) { handleTrayAction(action); }));
    } catch (...) {
        writeLineWithStackTrace(QStringLiteral("Native extras init: ") + exceptionText(std::current_exception()));
    }
}

void DesktopBootstrap::handleTrayAction(const QString& action) {
    try {
        if (action == QLatin1String("tray.sync_now")) {
            sync().refreshInBackground();
        } else if (action == QLatin1String("tray.backup")) {
            multiWindow().openBackupProgress(backup().createBackupInBackground());
        } else if (action == QLatin1String("tray.quit")) {
            // The orderly shutdown of a window close; on the next turn, as it disposes the tray that
            // is telling this action.
            QTimer::singleShot(0, context_.get(), [this] { window().requestClose(); });
        }
    } catch (...) {
        writeLineWithStackTrace(QStringLiteral("Native extras init: ") + exceptionText(std::current_exception()));
    }
}

} // namespace morvik
