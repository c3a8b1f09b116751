#pragma once

#include <QtCore/QString>

namespace morvik {

// The first segments of the storage paths the application keeps files under, as the path builders and
// the storage rules spell them.
namespace storageFolders {
inline const QString homeworkAttachments = QStringLiteral("homework_attachments");
inline const QString homeworkSubmissions = QStringLiteral("homework_submissions");
inline const QString documents = QStringLiteral("documents");
inline const QString hr = QStringLiteral("hr");
} // namespace storageFolders

} // namespace morvik
