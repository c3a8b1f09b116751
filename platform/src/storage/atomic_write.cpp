/*
 * Writes new content through a temporary file and puts it in place of the target only when
 * everything has succeeded. Both public functions share one template and differ in the callback
 * that fills the file. An error from the callback cancels the write and is passed on, so the
 * target keeps its earlier content.
 */
#include "storage/atomic_write.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace morvik {

namespace {

PlatformError writeError(const QString& path, const QString& cause) {
    // Both texts go into one arg call, so a "%2" that occurs in the path is not taken for the
    // place of the cause.
    return PlatformError(errorCodes::internal, QStringLiteral("Cannot write %1: %2").arg(path, cause));
}

// Streams `write` into a QSaveFile, which writes a temporary file, syncs it and renames it over the
// target on commit (and removes it when anything fails).
template <class Write> PlatformResult<qint64> replaceWith(const QString& path, FileAccess access, Write write) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return writeError(path, QStringLiteral("cannot create its folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return writeError(path, file.errorString());
    // Set while the temporary file is still empty, so the content is never in a file with wider
    // permissions.
    if (access == FileAccess::ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return writeError(path, QStringLiteral("cannot restrict its permissions"));
    }
    auto written = write(file);
    if (!written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit()) return writeError(path, file.errorString());
    return written;
}

} // namespace

PlatformResult<void> replaceFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access) {
    auto written = replaceWith(path, access, [&](QSaveFile& file) -> PlatformResult<qint64> {
        // A short write counts as a failure too.
        if (file.write(bytes) != bytes.size()) return writeError(path, file.errorString());
        return bytes.size();
    });
    if (!written) return written.error();
    return {};
}

PlatformResult<qint64> replaceFileAtomically(const QString& path, QIODevice& source, FileAccess access) {
    return replaceWith(path, access, [&](QSaveFile& file) -> PlatformResult<qint64> {
        qint64 total = 0;
        QByteArray chunk;
        // Reads up to 65536 bytes at a time, so memory use does not grow with the source: 150000
        // bytes arrive, for example, as 65536, 65536 and 18928.
        while (!(chunk = source.read(1 << 16)).isEmpty()) {
            if (file.write(chunk) != chunk.size()) return writeError(path, file.errorString());
            total += chunk.size();
        }
        // An empty read can mean the end or a read error. Without this test a source that broke
        // off would replace the target with a truncated file.
        if (!source.atEnd())
            return writeError(path, QStringLiteral("the source could not be read: ") + source.errorString());
        return total;
    });
}

} // namespace morvik
