#pragma once

#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/features/settings/data/cloud_records_backup.h"

#include <QtCore/QObject>
#include <QtCore/QPromise>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class DesktopNotificationService;

// The desktop services a backup or restore runs under; both null where there is no desktop.
struct CloudBackupDesktop {
    DesktopBackgroundTaskManager* tasks = nullptr;
    DesktopNotificationService* notifications = nullptr;
};

// The school's cloud backup or restore, one at a time, that runs on when its screen is left: a
// background task of the desktop (its progress in the status bar, a notification when it ends) while it
// runs; its last status stays for the screen that opens next. It lives as long as the session's container.
class CloudBackupJob final : public QObject {
    Q_OBJECT
public:
    using MakeRun = std::function<std::unique_ptr<CloudRecordsBackup>()>;

    CloudBackupJob(MakeRun makeRun, std::function<CloudBackupDesktop()> desktop);
    ~CloudBackupJob() override;

    // A file is being read, or a backup or restore runs.
    bool busy() const { return busy_; }
    const QString& status() const { return status_; }
    // The background task of the running or last run; none without a desktop.
    const std::optional<QString>& taskId() const { return taskId_; }
    // Whether a status tells of a failure: it holds "failed" or "Error".
    static bool showsFailure(const QString& status);

    void backup();
    // Reads and checks the file; `then` gets what it holds (nothing is written).
    void preview(const QString& path, CloudRecordsBackup::PreviewSink then);
    void restore(const CloudRestorePreview& preview);
    // Shows a status that no run gave (an operation that could not start).
    void showStatus(const QString& status);

Q_SIGNALS:
    void changed();

private:
    using Operation = std::function<void(CloudRecordsBackup&, CloudRecordsBackup::StatusSink, std::function<void()>,
                                         CloudRecordsBackup::ProgressSink)>;
    void start(const QString& taskName, const QString& doneTitle, const QString& failedTitle, Operation operation);
    void finish(const QString& doneTitle, const QString& failedTitle);

    MakeRun makeRun_;
    std::function<CloudBackupDesktop()> desktop_;
    bool busy_ = false;
    QString status_;
    std::optional<QString> taskId_;
    CloudBackupDesktop running_;
    // The task's outcome, kept until the run ends.
    std::shared_ptr<QPromise<FailureOr<void>>> outcome_;
    DesktopProgressReporter progress_;
    std::unique_ptr<CloudRecordsBackup> run_;
};

} // namespace morvik
