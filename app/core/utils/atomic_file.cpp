/*
 * Replaces a file's content by filling a temporary file beside it, syncing that and renaming it
 * over the target. The order carries the guarantee: the bytes must be on disk before the rename
 * makes them visible, and the folder is synced last so that the rename itself lasts. A step
 * refused by the options' hook takes the same path as one that really failed. Windows and POSIX
 * differ only in the small helpers that replace and sync.
 */
#include "app/core/utils/atomic_file.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/qsystemdetection.h>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace morvik {

namespace {

bool allowed(const AtomicWriteOptions& options, AtomicWriteStep step) {
    return !options.allowStep || options.allowStep(step);
}

FailureOr<void> failed(const QString& what, const QString& path) {
    return ServerFailure(QStringLiteral("%1 %2").arg(what, path));
}

bool replaceFile(const QString& from, const QString& to) {
#if defined(Q_OS_WIN)
    // Write-through holds the call back until the move is on disk; syncFolder does nothing on
    // Windows.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// Syncs only what has reached the operating system, so callers must flush the QFile's own buffer
// first.
bool syncFile(QFile& file) {
#if !defined(Q_OS_WIN)
    return ::fsync(file.handle()) == 0;
#else
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#endif
}

// Writes the content onto the target in place: not atomic, used only once the rename has failed.
bool copyOnto(const QString& path, const QByteArray& bytes) {
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Opening has already truncated the old content, so a failure here can leave the target
    // incomplete; the caller then keeps the temporary file.
    return target.write(bytes) == bytes.size() && target.flush() && syncFile(target);
}

// A failure is not reported: by this point the new content already stands at the path.
void syncFolder(const QString& folder) {
#if !defined(Q_OS_WIN)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

QString atomicTemporaryPath(const QString& path) {
    // The clock is read in milliseconds, so the last three digits are zeros and two calls within
    // one millisecond give the same path. The loop in writeFileAtomically adds a suffix when that
    // file exists.
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    return QStringLiteral("%1.tmp.%2").arg(path).arg(micros);
}

FailureOr<void> writeFileAtomically(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) return failed(QStringLiteral("Could not create the folder of"), path);

    QString temporaryPath = atomicTemporaryPath(path);
    for (int attempt = 1; QFileInfo::exists(temporaryPath); ++attempt)
        temporaryPath = atomicTemporaryPath(path) + QStringLiteral(".%1").arg(attempt);

    QFile temporary(temporaryPath);
    if (!allowed(options, AtomicWriteStep::createTemporary) ||
        !temporary.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("Could not create the temporary file for"), path);

    // Closes before removing, because Windows normally refuses to delete a file that is still
    // open.
    const auto discard = [&](const QString& what) {
        temporary.close();
        QFile::remove(temporaryPath);
        return failed(what, path);
    };
    if (!allowed(options, AtomicWriteStep::write) || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return discard(QStringLiteral("Could not write"));
    const bool synced = syncFile(temporary);
    if (!allowed(options, AtomicWriteStep::sync) || !synced) return discard(QStringLiteral("Could not sync"));
    // The handle must be closed before the rename, which Windows can refuse for an open file.
    temporary.close();

    if (!allowed(options, AtomicWriteStep::rename) || !replaceFile(temporaryPath, path)) {
        if (!options.copyWhenRenameFails) {
            QFile::remove(temporaryPath);
            return failed(QStringLiteral("Could not replace"), path);
        }
        if (!allowed(options, AtomicWriteStep::copy) || !copyOnto(path, bytes))
            return ServerFailure(
                QStringLiteral("Could not replace %1; the new content is kept in %2").arg(path, temporaryPath));
        // Reached only after the copy was written and synced, so the temporary file is no longer
        // the only complete copy.
        QFile::remove(temporaryPath);
    }
    syncFolder(folder);
    return {};
}

} // namespace morvik
