/*
 * Makes the storage paths for homework uploads and the chip that shows one file. Both paths put a
 * time in milliseconds before the file name, so files of the same name uploaded at different
 * moments do not share a path. The chip only passes its clicks on to the callbacks it is given.
 */
#include "app/features/homework/presentation/widgets/homework_files.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "morvik/platform/storage_folder_names.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

namespace morvik {

QString homeworkAttachmentPath(const std::optional<QString>& schoolId, qint64 epochMs, const QString& fileName) {
    // All four texts go into one arg call, which fills the markers in a single pass, so a file
    // name that itself holds "%1" stays as it is. School "s1", time 1700000000000 and "a.pdf" end
    // in "s1/1700000000000_a.pdf".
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
    // Made without a parent, so the caller must place it in a layout or delete it.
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
    // An empty function would throw when called, so it is not connected; the button then does
    // nothing on a click.
    if (onTap) QObject::connect(open, &QToolButton::clicked, open, std::move(onTap));
    row->addWidget(open);
    if (onDelete) {
        QToolButton* remove = iconToolButton(QStringLiteral("cancel"), QStringLiteral("Remove"),
                                             QStringLiteral("chipDelete"), colors.onSurfaceVariant);
        remove->setIconSize(QSize(16, 16));
        // A click runs the callback alone; taking the chip off the screen is left to the caller.
        QObject::connect(remove, &QToolButton::clicked, remove, std::move(onDelete));
        row->addWidget(remove);
    }
    return chip;
}

} // namespace morvik
