/*
 * Replaces a file's content as a whole: the new bytes go to a temporary file beside the target,
 * are synced, and are then renamed over it. Both public overloads hand a filling function to
 * rewrite(), which owns that order and the cleanup. Until a rename succeeds the target keeps its
 * old content. When the rename fails, an optional second route tries again with a fresh copy.
 */
#include "morvik/platform/atomic_file.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/qsystemdetection.h>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace morvik {

namespace {

// The rewritten file is the temporary one under a new name, so it carries these permissions and
// not those the target had before.
constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerFolder = ownerFile | QFileDevice::ExeOwner;
constexpr qint64 chunkSize = 1 << 16;

// Without a hook each step may run; a hook that returns false makes the step count as failed,
// which takes the same path as a real error.
bool allowed(const AtomicWriteOptions& options, AtomicWriteStep step) {
    return !options.allowStep || options.allowStep(step);
}

PlatformError failed(const QString& what, const QString& path) {
    return PlatformError(errorCodes::internal, QStringLiteral("%1 %2").arg(what, path));
}

bool replaceFile(const QString& from, const QString& to) {
#if defined(Q_OS_WIN)
    // No flag allows a copy across volumes, so both names must be on one; the temporary file
    // beside the target meets that.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// Covers only what has reached the system, so callers flush the QFile's own buffer first.
bool syncFile(QFile& file) {
#if !defined(Q_OS_WIN)
    return ::fsync(file.handle()) == 0;
#else
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#endif
}

// The rename is a change to the folder, so it needs a sync of its own to outlast a power loss.
// Done at best effort: a failure is not reported, as the new content is already in place.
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

// Opens a new temporary file beside `path`, owner-only from its first byte. A name that is taken
// (by a file or a link) is never opened; the next free one is used instead.
bool openTemporary(QFile& file, const QString& path) {
    const QString base = atomicTemporaryPath(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For a base ending in .tmp.5000 the names tried are that one, then .tmp.5000.1 up to
        // .tmp.5000.99.
        const QString candidate = attempt == 0 ? base : base + QStringLiteral(".%1").arg(attempt);
        file.setFileName(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerFile)) return true;
        const QFileInfo taken(candidate);
        // The link check catches a dangling link, which exists() reports as absent. If nothing
        // holds the name, the failure has another cause, such as a read-only folder, and further
        // names would not help.
        if (!taken.exists() && !taken.isSymLink()) return false;
    }
    return false;
}

// Copies what is left of `from` into `to`; false when a read or a write fails or `from` ends early.
bool copyContent(QIODevice& from, QIODevice& to, qint64& total) {
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    qint64 got = 0;
    while ((got = from.read(chunk.data(), chunkSize)) > 0) {
        if (to.write(chunk.constData(), got) != got) return false;
        total += got;
    }
    // Zero bytes with the device at its end is success; a read error gives -1, and zero bytes
    // before the end counts as a source cut short.
    return got == 0 && from.atEnd();
}

// The fallback once the temporary file could not be renamed: its content goes to a second temporary
// file beside the target, which is synced and renamed over it. The target itself is never opened, so
// a crash or a failure midway leaves it whole.
bool replaceWithCopy(const QString& temporaryPath, const QString& path, const AtomicWriteOptions& options) {
    QFile from(temporaryPath);
    if (!from.open(QIODevice::ReadOnly)) return false;
    QFile copy;
    if (!allowed(options, AtomicWriteStep::copy) || !openTemporary(copy, path)) return false;
    qint64 copied = 0;
    // The chain stops at the first failure, so a partly copied file is never renamed over the
    // target.
    const bool complete = copyContent(from, copy, copied) && copy.flush() && syncFile(copy);
    // Closed before the rename or removal, which Windows refuses for a file still open this way.
    copy.close();
    if (complete && allowed(options, AtomicWriteStep::replaceWithCopy) && replaceFile(copy.fileName(), path))
        return true;
    QFile::remove(copy.fileName());
    return false;
}

// `write` fills the open temporary file and gives the byte count or the error to report.
template <class Write>
PlatformResult<qint64> rewrite(const QString& path, const AtomicWriteOptions& options, Write write) {
    // The absolute folder is worked out once, for creating it here and for syncing it after the
    // rename.
    const QString folder = QFileInfo(path).absolutePath();
    if (!createPrivateFolder(folder)) return failed(QStringLiteral("Could not create the folder of"), path);

    QFile temporary;
    if (!allowed(options, AtomicWriteStep::createTemporary) || !openTemporary(temporary, path))
        return failed(QStringLiteral("Could not create the temporary file for"), path);
    const QString temporaryPath = temporary.fileName();
    // Closes before removing, and passes the error through so that each failure below can clean up
    // and return in one statement.
    const auto discard = [&](PlatformError error) {
        temporary.close();
        QFile::remove(temporaryPath);
        return error;
    };

    if (!allowed(options, AtomicWriteStep::write)) return discard(failed(QStringLiteral("Could not write"), path));
    PlatformResult<qint64> written = write(temporary);
    if (!written) return discard(written.error());
    // Buffered bytes can still fail here, for example on a full disk, after each write call
    // reported success.
    if (!temporary.flush()) return discard(failed(QStringLiteral("Could not write"), path));
    if (!allowed(options, AtomicWriteStep::sync) || !syncFile(temporary))
        return discard(failed(QStringLiteral("Could not sync"), path));
    temporary.close();

    if (!allowed(options, AtomicWriteStep::rename) || !replaceFile(temporaryPath, path)) {
        // The temporary file is the source of the fallback copy, so it is removed only afterwards,
        // whether or not the copy worked.
        const bool replaced = options.copyWhenRenameFails && replaceWithCopy(temporaryPath, path, options);
        QFile::remove(temporaryPath);
        if (!replaced) return failed(QStringLiteral("Could not replace"), path);
    }
    syncFolder(folder);
    return written;
}

} // namespace

QString atomicTemporaryPath(const QString& path) {
    // Milliseconds scaled to microseconds: the last three digits are zeros, and two calls within
    // one millisecond give the same name. The numbered names in openTemporary() settle that.
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    return QStringLiteral("%1.tmp.%2").arg(path).arg(micros);
}

PlatformResult<void> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                         const AtomicWriteOptions& options) {
    auto written = rewrite(path, options, [&](QFile& file) -> PlatformResult<qint64> {
        if (file.write(bytes) != bytes.size()) return failed(QStringLiteral("Could not write"), path);
        return bytes.size();
    });
    if (!written) return written.error();
    return {};
}

PlatformResult<qint64> writeFileAtomically(const QString& path, QIODevice& source, const AtomicWriteOptions& options) {
    return rewrite(path, options, [&](QFile& file) -> PlatformResult<qint64> {
        qint64 total = 0;
        if (copyContent(source, file, total)) return total;
        // A failed copy does not say which side broke. An error on the target file is reported as
        // a write failure; otherwise the source is named.
        if (file.error() != QFileDevice::NoError) return failed(QStringLiteral("Could not write"), path);
        return PlatformError(errorCodes::internal,
                             QStringLiteral("Could not read the source of %1: %2").arg(path, source.errorString()));
    });
}

bool createPrivateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    QStringList missing;
    // Walks up until a folder exists. With only /a present, /a/b/c gives the list /a/b, /a/b/c,
    // parents first.
    for (QString current = target; !QFileInfo::exists(current);) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        // A root is its own parent; stopping here keeps a missing drive from looping forever.
        if (parent == current) break;
        current = parent;
    }
    // A failed mkdir is accepted when the folder is there anyway, as when another process made it
    // in between. Folders that already existed keep their permissions.
    for (const QString& folder : missing)
        if (!QDir().mkdir(folder, ownerFolder) && !QFileInfo(folder).isDir()) return false;
    // False when the path exists but is a file.
    return QFileInfo(target).isDir();
}

} // namespace morvik
