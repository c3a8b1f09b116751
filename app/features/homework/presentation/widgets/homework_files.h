#pragma once

#include "morvik/platform/file_selector_plugin.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace morvik {

class ProviderContainer;

// The kinds of file a homework or a submission takes.
const QStringList& homeworkFileExtensions();

// One file from the system's file dialog; none when it is dismissed, gives no local path, or the
// program has no dialog.
std::optional<SelectedFile> pickHomeworkFile(ProviderContainer& container);

// Opens a file of our file storage with the system's default handler, fetched into this desk's copies
// first when it was stored from another desk; a file the storage no longer holds, or one it cannot give,
// says so in a snack bar over `from`. Any other address (which a record can carry from anywhere) does
// nothing.
void openStoredFile(ProviderContainer& container, QWidget& from, const QString& address);

// "homework_attachments/<school>/<ms>_<name>", "null" for no school.
QString homeworkAttachmentPath(const std::optional<QString>& schoolId, qint64 epochMs, const QString& fileName);
// "homework_submissions/<school>/<student>/<ms>_<name>".
QString submissionFilePath(const QString& schoolId, const QString& studentId, qint64 epochMs, const QString& fileName);

// A rounded chip: icon and label; a tap runs `onTap`; with `onDelete` a small close control removes it.
QWidget* homeworkFileChip(const QString& label, const QString& icon, std::function<void()> onTap,
                          std::function<void()> onDelete = {});

} // namespace morvik
