#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace morvik {

class ProviderContainer;

// "homework_attachments/<school>/<ms>_<name>", "null" for no school.
QString homeworkAttachmentPath(const std::optional<QString>& schoolId, qint64 epochMs, const QString& fileName);
// "homework_submissions/<school>/<student>/<ms>_<name>".
QString submissionFilePath(const QString& schoolId, const QString& studentId, qint64 epochMs, const QString& fileName);

// A rounded chip: icon and label; a tap runs `onTap`; with `onDelete` a small close control removes it.
QWidget* homeworkFileChip(const QString& label, const QString& icon, std::function<void()> onTap,
                          std::function<void()> onDelete = {});

} // namespace morvik
