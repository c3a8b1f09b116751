#include "app/features/homework/presentation/widgets/homework_files.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/storage_folder_names.h"
#include "morvik/platform/url_launcher_plugin.h"

#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

namespace morvik {

const QStringList& homeworkFileExtensions() {
    static const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("png"), QStringLiteral("doc"), QStringLiteral("docx")};
    return extensions;
}

std::optional<SelectedFile> pickHomeworkFile(ProviderContainer& container) {
    PluginRegistry* registry = container.read(pluginRegistryProvider);
    if (!registry) return std::nullopt;
    const auto selector = registry->get<FileSelectorPlugin>(plugins::fileSelector);
    if (!selector) return std::nullopt;
    std::optional<SelectedFile> file = selector->openFile(QStringLiteral("Choose a file"), homeworkFileExtensions());
    if (!file || file->path.isEmpty()) return std::nullopt;
    return file;
}

void openStoredFile(ProviderContainer& container, QWidget& from, const QString& address) {
    PluginRegistry* registry = container.read(pluginRegistryProvider);
    if (!registry) return;
    const auto launcher = registry->get<UrlLauncherPlugin>(plugins::urlLauncher);
    if (!launcher) return;
    QString opened = address;
    // A file of the storage may have been stored from another desk: this desk's copy is fetched first.
    // An address that is not the storage's own goes to the launcher as it is, which refuses it.
    FileStorage* storage = container.read(fileStorageProvider);
    if (QUrl(address).isLocalFile() && storage) {
        auto file = storage->localFileOf(address);
        if (file) {
            opened = QUrl::fromLocalFile(*file).toString(QUrl::FullyEncoded);
        } else if (file.error().code() != errorCodes::invalidArgument) {
            SnackBar::showOn(from,
                             {.message = file.error().code() == storageErrorCodes::objectNotFound
                                             ? QStringLiteral("File not found")
                                             : QStringLiteral("Cannot open the file: ") + file.error().message()});
            return;
        }
    }
    if (launcher->canLaunch(opened)) (void)launcher->launch(opened);
}

QString homeworkAttachmentPath(const std::optional<QString>& schoolId, qint64 epochMs, const QString& fileName) {
    return QStringLiteral("%1/%2/%3_%4")
        .arg(storageFolders::homeworkAttachments, schoolId ? *schoolId : QStringLiteral("null"),
             QString::number(epochMs), fileName);
}

QString submissionFilePath(const QString& schoolId, const QString& studentId, qint64 epochMs, const QString& fileName) {
    return QStringLiteral("%1/%2/%3/%4_%5")
        .arg(storageFolders::homeworkSubmissions, schoolId, studentId, QString::number(epochMs), fileName);
}

QWidget* homeworkFileChip(const QString& label, const QString& icon, std::function<void()> onTap,
                          std::function<void()> onDelete) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("fileChip"));
    chip->setAccessibleName(label);
    chip->setStyleSheet(QStringLiteral("QFrame#fileChip { border: 1px solid %1; border-radius: 8px; }")
                            .arg(colors.outlineVariant.name()));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    auto* open = new QToolButton;
    open->setObjectName(QStringLiteral("chipLabel"));
    open->setAutoRaise(true);
    open->setCursor(Qt::PointingHandCursor);
    open->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    open->setIconSize(QSize(18, 18));
    open->setIcon(MaterialIcons::icon(icon, 18, colors.primary, colors.outline));
    open->setText(label);
    if (onTap) QObject::connect(open, &QToolButton::clicked, open, std::move(onTap));
    row->addWidget(open);
    if (onDelete) {
        QToolButton* remove = iconToolButton(QStringLiteral("cancel"), QStringLiteral("Remove"),
                                             QStringLiteral("chipDelete"), colors.onSurfaceVariant);
        remove->setIconSize(QSize(16, 16));
        QObject::connect(remove, &QToolButton::clicked, remove, std::move(onDelete));
        row->addWidget(remove);
    }
    return chip;
}

} // namespace morvik
