#include "app/features/settings/presentation/backup_restore_screen.h"

#include "app/core/files/stored_files.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/settings/data/cloud_records_backup.h"
#include "app/features/settings/presentation/settings_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

QPushButton* backupScreenButton(const QString& label, const QString& icon) {
    const AppThemeData& theme = ActiveTheme::data();
    auto* button =
        new QPushButton(MaterialIcons::icon(icon, 20, theme.colors.onPrimary, theme.colors.onPrimary), label);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

BackupRestoreScreen::BackupRestoreScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      backup_(backupScreenButton(QStringLiteral("Backup Database"), QStringLiteral("download"))),
      restore_(backupScreenButton(QStringLiteral("Restore Database"), QStringLiteral("upload"))), buttons_(new QWidget),
      indicator_(centredBusyIndicator()), statusBox_(new QWidget), statusText_(new QLabel) {
    setObjectName(QStringLiteral("backupRestoreScreen"));
    QVBoxLayout* column = ScreenScaffold::fill(*this)->column();
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Database Management"), 20));
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(backup_, 1);
    row->addWidget(restore_, 1);
    column->addWidget(buttons_);
    column->addWidget(indicator_);
    indicator_->hide();
    statusBox_->setObjectName(QStringLiteral("backupStatusBox"));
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
}

BackupRestoreScreen::~BackupRestoreScreen() = default;

bool BackupRestoreScreen::statusShowsFailure() const {
    return status_.contains(QStringLiteral("failed")) || status_.contains(QStringLiteral("Error"));
}

std::unique_ptr<CloudRecordsBackup> BackupRestoreScreen::makeRun() {
    ProviderContainer& container = container_;
    return std::make_unique<CloudRecordsBackup>(CloudRecordsBackup::Services{
        .documents = container.read(documentDatabaseProvider),
        .collections = container.read(collectionSpecsProvider),
        .documentsFolder = [&container] { return container.read(backupDocumentsFolderProvider); },
        .clock = *container.read(clockProvider),
        .access = {.currentUser = [&container] { return container.read(signedInUserProvider); },
                   .schoolInEffect = [&container] { return container.read(effectiveSchoolIdProvider); }}});
}

void BackupRestoreScreen::startBackup() {
    if (busy_) return;
    if (!container_.read(documentDatabaseProvider))
        return setStatus(QStringLiteral("Backup failed: ") + documentDatabaseUnavailable().message);
    setBusy(true);
    run_ = makeRun();
    run_->backup([this](const QString& status) { setStatus(status); }, [this] { setBusy(false); });
}

void BackupRestoreScreen::startRestore() {
    if (busy_) return;
    const std::optional<SelectedFile> file = pickFile(container_, {QStringLiteral("json")});
    if (!file) return;
    if (!container_.read(documentDatabaseProvider))
        return setStatus(QStringLiteral("Restore failed: ") + documentDatabaseUnavailable().message);
    setBusy(true);
    run_ = makeRun();
    run_->restore(
        file->path, [this](const QString& status) { setStatus(status); }, [this] { setBusy(false); });
}

void BackupRestoreScreen::setBusy(bool busy) {
    busy_ = busy;
    buttons_->setVisible(!busy);
    indicator_->setVisible(busy);
}

void BackupRestoreScreen::setStatus(const QString& status) {
    status_ = status;
    statusText_->setText(status);
    // Dark green and red as the screen shows them, lighter on a dark theme so that they stay readable.
    const bool failed = statusShowsFailure();
    const bool dark = ActiveTheme::data().dark;
    const QString tint = failed ? QStringLiteral("rgba(244, 67, 54, 0.12)") : QStringLiteral("rgba(76, 175, 80, 0.12)");
    const QString text = failed ? (dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#D32F2F"))
                                : (dark ? QStringLiteral("#A5D6A7") : QStringLiteral("#1B5E20"));
    statusBox_->setStyleSheet(
        QStringLiteral(
            "#backupStatusBox { background: %1; border-radius: 8px; } QLabel { color: %2; font-weight: bold; }")
            .arg(tint, text));
    statusBox_->setVisible(!status.isEmpty());
}

} // namespace morvik
