#pragma once

#include <QtCore/QString>

namespace morvik {

// The file name as an object path keeps it: every character but an ASCII letter or digit, "_", "." or
// "-" becomes "_".
QString hrDocumentCleanFileName(const QString& fileName);
// "hr/<school>/<employee>/<uuid>_<clean name>".
QString hrDocumentObjectPath(const QString& schoolId, const QString& employeeId, const QString& uuid,
                             const QString& fileName);
// The content type of a file by the ending of its name in any letter case: pdf, png, jpg, jpeg, doc and
// docx, else "application/octet-stream".
QString hrDocumentContentType(const QString& fileName);

} // namespace morvik
