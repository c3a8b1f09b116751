#pragma once

#include <QtCore/QString>

namespace morvik {

// The addresses of the documents screens.
namespace DocumentPaths {
inline const QString dashboard = QStringLiteral("/dashboard/documents");
inline const QString list = QStringLiteral("/dashboard/documents/list");
inline const QString upload = QStringLiteral("/dashboard/documents/upload");
// Followed by the document's id.
inline const QString preview = QStringLiteral("/dashboard/documents/preview/");
} // namespace DocumentPaths

} // namespace morvik
