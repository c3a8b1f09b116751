#pragma once

#include "app/core/desktop/desktop_background_task.h"
#include "morvik/platform/clock.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstddef>
#include <functional>

namespace morvik {

class DesktopBackgroundTaskManager;
class DesktopNotificationService;
class DesktopOperationHistory;
class LocalDatabase;
class NativeFileManager;
class NativeStorageProvider;

// How a backup run ended.
struct BackupResult {
    bool isSuccess = false;
    QString message;

    static BackupResult success() { return {true, QStringLiteral("Backup created")}; }
    static BackupResult failure(const QString& message) { return {false, message}; }

    bool operator==(const BackupResult&) const = default;
};

using BackupProgressCallback = std::function<void(const DesktopProgress&)>;

// Writes the local store as one ZIP archive into the backups folder: a JSON file per table (the sync
// queue excepted), the settings snapshot, the school profile, the media metadata and a manifest with
// each file's digest. Each run keeps its state in "backup.checkpoint", adds the archive to
// "backup.index" (newest 50), records its outcome in the operation history and, on success, shows a
// desktop notification.
class DesktopBackupService {
public:
    static constexpr int formatVersion = 1;
    static constexpr std::size_t indexLimit = 50;
    static constexpr const char* checkpointStorageKey = "backup.checkpoint";
    static QString checkpointKey() { return QString::fromLatin1(checkpointStorageKey); }
    static QString indexKey() { return QStringLiteral("backup.index"); }

    DesktopBackupService(LocalDatabase& database, NativeFileManager& files, NativeStorageProvider& storage,
                         DesktopBackgroundTaskManager& tasks, DesktopNotificationService& notifications,
                         DesktopOperationHistory& history, const Clock& clock = Clock::system());
    DesktopBackupService(const DesktopBackupService&) = delete;
    DesktopBackupService& operator=(const DesktopBackupService&) = delete;

    // Starts a backup as the background task "Database Backup" of kind "backup" and gives its id at
    // once; the task follows the run's progress and fails with the run's message when it fails.
    QString createBackupInBackground();

    // Runs one backup, one table per turn of the event loop so that the window stays responsive, and
    // reports each step's fraction. Encoding, compressing and every file write (the archive, and the
    // checkpoint, index and history in the preferences file) run on a worker; a write's failure is the
    // run's result. A token already cancelled stops the run before its next table.
    // The future never holds an error: every failure is a failed result.
    QFuture<BackupResult> createBackup(DesktopCancelToken cancelToken = {}, BackupProgressCallback onProgress = {});

private:
    LocalDatabase& database_;
    NativeFileManager& files_;
    NativeStorageProvider& storage_;
    DesktopBackgroundTaskManager& tasks_;
    DesktopNotificationService& notifications_;
    DesktopOperationHistory& history_;
    const Clock& clock_;
    // Runs step on this object; destroying the service drops the steps still due.
    QObject context_;
};

} // namespace morvik
