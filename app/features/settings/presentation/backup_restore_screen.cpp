/*
 * Draws the two buttons that start a backup or a restore and mirrors the state of a job shared
 * through the container. The screen keeps no running flag or status of its own: busy() and
 * status() ask the job, and render() redraws from both whenever the job emits changed. A backup
 * goes straight to the job, while a restore passes through the file choice, the job's preview and
 * the user's answer first. Refusals met on the way are stored in the job as statuses, so they show
 * in the same box as a run's outcome.
 */
#include "app/features/settings/presentation/backup_restore_screen.h"

#include "app/core/files/stored_files.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/settings/presentation/cloud_backup_job.h"
#include "app/features/settings/presentation/settings_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The button starts without a parent; the row layout in the constructor gives it one.
QPushButton* backupScreenButton(const QString& label, const QString& icon) {
    const AppThemeData& theme = ActiveTheme::data();
    auto* button =
        new QPushButton(MaterialIcons::icon(icon, 20, theme.colors.onPrimary, theme.colors.onPrimary), label);
    button->setMinimumHeight(44);
    // Expanding widths and the equal stretch of 1 in the row let both buttons share the width
    // evenly.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

BackupRestoreScreen::BackupRestoreScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      backup_(backupScreenButton(QStringLiteral("Backup Database"), QStringLiteral("download"))),
      restore_(backupScreenButton(QStringLiteral("Restore Database"), QStringLiteral("upload"))), buttons_(new QWidget),
      indicator_(centredBusyIndicator()), statusBox_(new QWidget), statusText_(new QLabel),
      job_(container.read(cloudBackupJobProvider)) {
    setObjectName(QStringLiteral("backupRestoreScreen"));
    QVBoxLayout* column = ScreenScaffold::fill(*this)->column();
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Database Management"), 20));
    // Both buttons sit in one holder widget so that render() can hide or show them together.
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(backup_, 1);
    row->addWidget(restore_, 1);
    column->addWidget(buttons_);
    column->addWidget(indicator_);
    indicator_->hide();
    statusBox_->setObjectName(QStringLiteral("backupStatusBox"));
    // Has the box draw its background from the style sheet that render() sets, which finds it by
    // the object name above.
    statusBox_->setAttribute(Qt::WA_StyledBackground);
    auto* box = new QVBoxLayout(statusBox_);
    statusText_->setWordWrap(true);
    statusText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(statusText_);
    statusBox_->hide();
    column->addWidget(statusBox_);
    column->addStretch();
    connect(backup_, &QPushButton::clicked, this, &BackupRestoreScreen::startBackup);
    connect(restore_, &QPushButton::clicked, this, &BackupRestoreScreen::startRestore);
    connect(job_.get(), &CloudBackupJob::changed, this, &BackupRestoreScreen::render);
    // The job may already be running or hold a status from an earlier screen, so the first drawing
    // does not wait for the next changed signal.
    render();
}

BackupRestoreScreen::~BackupRestoreScreen() = default;

bool BackupRestoreScreen::busy() const {
    return job_->busy();
}

QString BackupRestoreScreen::status() const {
    return job_->status();
}

bool BackupRestoreScreen::statusShowsFailure() const {
    return CloudBackupJob::showsFailure(status());
}

// The busy check counts even though the buttons are hidden during a run, because the method is
// public. Without a database no run is made: the status is stored directly, and its word "failed"
// is what turns the box red.
void BackupRestoreScreen::startBackup() {
    if (busy()) return;
    if (!container_.read(documentDatabaseProvider))
        return job_->showStatus(QStringLiteral("Backup failed: ") + documentDatabaseUnavailable().message);
    job_->backup();
}

void BackupRestoreScreen::startRestore() {
    // The job is no longer busy while the question is open, since the preview has ended by then.
    // The second check keeps another file from being chosen over an open question.
    if (busy() || confirmation_) return;
    const std::optional<SelectedFile> file = pickFile(container_, {QStringLiteral("json")});
    if (!file) return;
    if (!container_.read(documentDatabaseProvider))
        return job_->showStatus(QStringLiteral("Restore failed: ") + documentDatabaseUnavailable().message);
    // The job outlives the screen: its answer is dropped when the screen has gone.
    job_->preview(file->path, [screen = QPointer<BackupRestoreScreen>(this)](FailureOr<CloudRestorePreview> read) {
        // The QPointer turns null when the screen is destroyed, so it must be tested before any
        // member is reached through it.
        if (!screen) return;
        if (!read) return screen->job_->showStatus(QStringLiteral("Restore failed: ") + read.failure().message);
        screen->confirmRestore(read.value());
    });
}

// Builds the text line by line and leaves out the time or version when the file gives none. With
// school "S1", neither of these, and counts of 1 for "students" and 3 for "fees", it reads "The
// file is a backup of school S1.", "It holds:", "students: 1 record", "fees: 3 records", then the
// closing line.
QString BackupRestoreScreen::confirmationText(const CloudRestorePreview& preview) {
    QStringList lines;
    QString written = QStringLiteral("The file is a backup of school %1").arg(preview.schoolId);
    if (preview.createdAt)
        written += QStringLiteral(", written %1").arg(preview.createdAt->toString(u"d MMM yyyy, HH:mm"));
    if (preview.programVersion) written += QStringLiteral(" by version %1").arg(*preview.programVersion);
    lines << written + QLatin1Char('.');
    if (preview.counts.empty())
        lines << QStringLiteral("It holds no records.");
    else
        lines << QStringLiteral("It holds:");
    for (const CloudRestorePreview::Count& count : preview.counts)
        lines << QStringLiteral("%1: %2 %3")
                     .arg(count.collection)
                     .arg(count.records)
                     .arg(count.records == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    // Added for an empty backup too, after "It holds no records."
    lines << QStringLiteral("Restoring writes these %1 records over the ones stored with the same ids.")
                 .arg(preview.records());
    return lines.join(QLatin1Char('\n'));
}

// The answer comes after this method has returned, so the lambda keeps its own copy of the preview
// instead of the reference.
void BackupRestoreScreen::confirmRestore(const CloudRestorePreview& preview) {
    confirmation_ = ConfirmDialog::ask(*this,
                                       {.title = QStringLiteral("Restore Database"),
                                        .message = confirmationText(preview),
                                        .confirmLabel = QStringLiteral("Restore")},
                                       [this, preview](bool confirmed) {
                                           // Cleared on either answer; left set, it would make
                                           // startRestore() return early from then on.
                                           confirmation_ = nullptr;
                                           if (confirmed) job_->restore(preview);
                                       });
}

// Derives every visible part from the job on each call, so it can run at any time and in any
// state.
void BackupRestoreScreen::render() {
    const bool running = busy();
    buttons_->setVisible(!running);
    indicator_->setVisible(running);
    const QString status = this->status();
    statusText_->setText(status);
    // Dark green and red as the screen shows them, lighter on a dark theme so that they stay readable.
    const bool failed = statusShowsFailure();
    const bool dark = ActiveTheme::data().dark;
    // The tint is mostly transparent, so one value per outcome serves both themes; only the text
    // colour has a dark and a light form.
    const QString tint = failed ? QStringLiteral("rgba(244, 67, 54, 0.12)") : QStringLiteral("rgba(76, 175, 80, 0.12)");
    const QString text = failed ? (dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#D32F2F"))
                                : (dark ? QStringLiteral("#A5D6A7") : QStringLiteral("#1B5E20"));
    // The object name keeps the background to the box itself, while the QLabel rule reaches the
    // text inside it.
    statusBox_->setStyleSheet(
        QStringLiteral(
            "#backupStatusBox { background: %1; border-radius: 8px; } QLabel { color: %2; font-weight: bold; }")
            .arg(tint, text));
    // An empty status counts as no failure and would be drawn green, so the box is hidden until
    // there is text.
    statusBox_->setVisible(!status.isEmpty());
}

} // namespace morvik
