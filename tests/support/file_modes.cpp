/*
 * Reads a path's permission bits with lstat, for checks on file modes.
 */
#include "support/file_modes.h"

#include <QtCore/QFile>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace morvik::testing {

unsigned posixMode(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    // The mask drops the file type: 0100640 gives 0640.
    return info.st_mode & 07777;
#else
    Q_UNUSED(path);
    return 0;
#endif
}

} // namespace morvik::testing
