#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of the library's screens, as the shell's library area places them.
struct LibraryPaths {
    static inline const QString dashboard = QStringLiteral("/dashboard/library");
    static inline const QString books = QStringLiteral("/dashboard/library/books");
    static inline const QString newBook = QStringLiteral("/dashboard/library/books/new");
    static inline const QString issueReturn = QStringLiteral("/dashboard/library/issue-return");
    static inline const QString workflow = QStringLiteral("/dashboard/library/workflow");
    static inline const QString reports = QStringLiteral("/dashboard/library/reports");
};

} // namespace morvik
