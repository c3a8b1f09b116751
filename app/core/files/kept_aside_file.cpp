/*
 * Puts an unreadable file aside by renaming it within its own folder, under a name stamped with
 * the given time.
 */
#include "app/core/files/kept_aside_file.h"

#include "app/core/utils/date_time_text.h"

#include <QtCore/QFile>

namespace morvik {

QString keptAsidePath(const QString& path, const QDateTime& at) {
    // Only the time text loses its colons, so a drive letter in the path survives.
    return path + QStringLiteral(".corrupt-") + isoDateTimeText(at.toLocalTime()).replace(u':', u'-');
}

FailureOr<QString> keepFileAside(const QString& path, const QDateTime& at) {
    const QString aside = keptAsidePath(path, at);
    // QFile::rename does not overwrite, so an existing file of that name makes this fail.
    if (!QFile::rename(path, aside))
        return ServerFailure(QStringLiteral("could not keep the unreadable %1 aside as %2").arg(path, aside));
    return aside;
}

} // namespace morvik
