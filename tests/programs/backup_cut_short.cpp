// Starts a backup of an empty local store in the desktop folders under <root> and kills itself the
// moment the backup's "running" checkpoint has been stored, after saving a session as a closing
// window does: what the next start finds after a backup cut short by the end of the process.
// Usage: backup_cut_short <root folder>
#include "app/core/desktop/desktop_test_support.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_backup_service.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/desktop_session_recovery.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/files/safe_file_io.h"

#include <QtCore/QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace morvik;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: backup_cut_short <root folder>\n");
        return 2;
    }
    testing::DesktopStorage desktop(QString::fromLocal8Bit(argv[1]));
    DesktopOperationHistory history(desktop.storage);
    DesktopSessionRecovery recovery(desktop.storage, history);
    if (!recovery.saveSession(Json{{"closedAt", "2026-05-01T09:00:00.000"}, {"window", Json::object()}})) return 3;

    LocalDatabase database(std::make_unique<LocalDatabaseMemory>());
    database.initialize();
    SafeFileIo fileIo;
    NativeFileManager files(*desktop.paths, fileIo);
    DesktopBackgroundTaskManager tasks;
    DesktopNotificationService notifications(nullptr);
    DesktopBackupService backup(database, files, desktop.storage, tasks, notifications, history);
    // The first progress report comes right after the checkpoint has been stored.
    (void)backup.createBackup({}, [](const DesktopProgress&) {
        std::printf("checkpoint stored\n");
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    return application.exec();
}
