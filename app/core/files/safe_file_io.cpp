/*
 * Writes, lists and deletes files, turning each problem into a failure with a readable message.
 * Both kinds of write meet in writeBytes, which makes sure of the parent folder before the atomic
 * writer runs with the options fixed at construction.
 */
#include "app/core/files/safe_file_io.h"

#include "app/core/errors/failure_or.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace morvik {

SafeFileIo::SafeFileIo(std::function<bool(AtomicWriteStep)> allowStep) {
    writeOptions_.allowStep = std::move(allowStep);
    writeOptions_.copyWhenRenameFails = true;
}

FailureOr<void> SafeFileIo::writeBytes(const QString& path, const QByteArray& bytes) const {
    // A bare file name has the parent ".", which ensureDirectory accepts without doing anything.
    if (const auto folder = ensureDirectory(QFileInfo(path).path()); !folder) return folder;
    return asFailureOr(writeFileAtomically(path, bytes, writeOptions_), Failure::Kind::server, ErrorText::detail);
}

FailureOr<void> SafeFileIo::writeString(const QString& path, const QString& text) const {
    return writeBytes(path, text.toUtf8());
}

FailureOr<QStringList> SafeFileIo::list(const QString& folder) const {
    const QFileInfo info(folder);
    // For a dangling link exists() is false, so the link test sends it on to "Not a folder"
    // instead of an empty list.
    if (!info.exists() && !info.isSymLink()) return QStringList{};
    if (!info.isDir()) return ServerFailure(QStringLiteral("Not a folder: ") + folder);
    // QDirIterator reports no errors, so without this check an unreadable folder would look empty.
    if (!info.isReadable()) return ServerFailure(QStringLiteral("Could not list ") + folder);
    QStringList entries;
    // Not recursive, so links to folders are listed and never entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

FailureOr<void> SafeFileIo::deletePath(const QString& path) const {
    const QFileInfo info(path);
    // Links are tested first because isDir follows them: a link to a folder would otherwise reach
    // the recursive removal below.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        if (!QFile::remove(path)) return ServerFailure(QStringLiteral("Could not delete ") + path);
        return {};
    }
    // A missing path counts as deleted, so repeating a deletion succeeds.
    if (!info.exists()) return {};
    // removeRecursively removes links inside the folder without descending into them.
    if (!QDir(path).removeRecursively()) return ServerFailure(QStringLiteral("Could not delete the folder ") + path);
    return {};
}

FailureOr<void> SafeFileIo::ensureDirectory(const QString& folder) const {
    if (folder.isEmpty() || folder == u"." || folder == u"/" || folder == u"\\") return {};
    if (!createPrivateFolder(folder)) return ServerFailure(QStringLiteral("Could not create the folder ") + folder);
    return {};
}

} // namespace morvik
