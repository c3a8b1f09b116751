/*
 * Turns an uploaded file's name into a storage path and a content type, looking only at the name
 * and never at the content.
 */
#include "app/features/hr/domain/hr_document_files.h"

#include "morvik/platform/storage_folder_names.h"

#include <QtCore/QRegularExpression>

namespace morvik {

QString hrDocumentCleanFileName(const QString& fileName) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.\\-]"));
    // Works on a copy; "Ravi CV(1).pdf" becomes "Ravi_CV_1_.pdf".
    return QString(fileName).replace(unsafe, QStringLiteral("_"));
}

QString hrDocumentObjectPath(const QString& schoolId, const QString& employeeId, const QString& uuid,
                             const QString& fileName) {
    // Only the file name is cleaned; the school id, employee id and uuid enter the path unchanged.
    return QStringLiteral("%1/%2/%3/%4_%5")
        .arg(storageFolders::hr, schoolId, employeeId, uuid, hrDocumentCleanFileName(fileName));
}

QString hrDocumentContentType(const QString& fileName) {
    static const std::pair<const char*, const char*> types[] = {
        {".pdf", "application/pdf"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".doc", "application/msword"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    };
    // Whole endings are compared, so "cv.docx" does not match ".doc" and the row order is free.
    for (const auto& [ending, type] : types)
        if (fileName.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) return QString::fromLatin1(type);
    return QStringLiteral("application/octet-stream");
}

} // namespace morvik
