/*
 * Runs one backup, preview or restore at a time and tells listeners through changed. backup() and
 * restore() hand start() the call to make; start() creates a fresh run, opens a desktop task where
 * there is a task manager, and wires the run's callbacks to showStatus(), finish() and the
 * progress reporter. The last status text decides whether a run failed, so a run has to report it
 * before it calls finished.
 */
#include "app/features/settings/presentation/cloud_backup_job.h"

#include "app/core/desktop/desktop_notification_service.h"

namespace morvik {

namespace {

// Restores carry this kind as well; the task name and the titles tell the two apart.
const QString cloudBackupJobKind = QStringLiteral("backup");

} // namespace

CloudBackupJob::CloudBackupJob(MakeRun makeRun, std::function<CloudBackupDesktop()> desktop)
    : makeRun_(std::move(makeRun)), desktop_(std::move(desktop)) {}

CloudBackupJob::~CloudBackupJob() {
    // A run cut short by the end of the session ends its task as failed rather than leaving it running.
    if (outcome_) {
        outcome_->addResult(GenericFailure(QStringLiteral("The session ended before the run finished")));
        outcome_->finish();
    }
}

bool CloudBackupJob::showsFailure(const QString& status) {
    return status.contains(QStringLiteral("failed")) || status.contains(QStringLiteral("Error"));
}

void CloudBackupJob::backup() {
    start(QStringLiteral("Cloud Backup"), QStringLiteral("Backup complete"), QStringLiteral("Backup failed"),
          [](CloudRecordsBackup& run, auto status, auto finished, auto) {
              run.backup(std::move(status), std::move(finished));
          });
}

void CloudBackupJob::preview(const QString& path, CloudRecordsBackup::PreviewSink then) {
    if (busy_) return;
    busy_ = true;
    run_ = makeRun_();
    Q_EMIT changed();
    run_->preview(path, [this, then = std::move(then)](FailureOr<CloudRestorePreview> read) {
        // Cleared before the callback, which may start a restore at once; start() would ignore it
        // while the job is busy.
        busy_ = false;
        Q_EMIT changed();
        then(std::move(read));
    });
}

void CloudBackupJob::restore(const CloudRestorePreview& preview) {
    start(QStringLiteral("Cloud Restore"), QStringLiteral("Restore complete"), QStringLiteral("Restore failed"),
          [preview](CloudRecordsBackup& run, auto status, auto finished, auto progress) {
              run.restore(preview, std::move(status), std::move(finished), std::move(progress));
          });
}

void CloudBackupJob::showStatus(const QString& status) {
    status_ = status;
    Q_EMIT changed();
}

void CloudBackupJob::start(const QString& taskName, const QString& doneTitle, const QString& failedTitle,
                           Operation operation) {
    // A second call during a run is dropped without a status.
    if (busy_) return;
    busy_ = true;
    run_ = makeRun_();
    running_ = desktop_ ? desktop_() : CloudBackupDesktop{};
    // Reset first, so that a run without a task manager does not show the id of an earlier one.
    taskId_.reset();
    progress_ = {};
    if (running_.tasks) {
        // The task's future stays pending until finish() or the destructor puts a result into this
        // promise.
        outcome_ = std::make_shared<QPromise<FailureOr<void>>>();
        outcome_->start();
        taskId_ =
            running_.tasks->schedule(cloudBackupJobKind, taskName, [this](const DesktopProgressReporter& progress) {
                progress_ = progress;
                return outcome_->future();
            });
    }
    operation(
        *run_, [this](const QString& status) { showStatus(status); },
        [this, doneTitle, failedTitle] { finish(doneTitle, failedTitle); },
        [this](double fraction) {
            // Without a task there is no reporter, and the fraction is dropped.
            if (progress_) progress_(fraction);
        });
}

void CloudBackupJob::finish(const QString& doneTitle, const QString& failedTitle) {
    busy_ = false;
    // A last status of "Restore failed: disk full" ends the task with that text as its failure and
    // picks failedTitle.
    const bool failed = showsFailure(status_);
    if (outcome_) {
        outcome_->addResult(failed ? FailureOr<void>(GenericFailure(status_)) : FailureOr<void>{});
        outcome_->finish();
        // Dropping the promise tells the destructor that there is no task left to end.
        outcome_.reset();
    }
    if (running_.notifications)
        running_.notifications->show(failed ? failedTitle : doneTitle, status_, cloudBackupJobKind);
    progress_ = {};
    Q_EMIT changed();
}

} // namespace morvik
