#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The desktop's file operations. Writes replace the target atomically through "<path>.tmp.<micros>",
// so the old or the new content always stands at the path; links are never followed. Files are written
// 0600 and the folders it creates are 0700.
class SafeFileIo {
public:
    // `allowStep` lets a test make a step of a rewrite fail (see AtomicWriteOptions).
    explicit SafeFileIo(std::function<bool(AtomicWriteStep)> allowStep = {});

    // Creates missing parent folders. When the temporary file cannot be renamed over the target, its
    // content is copied to a second temporary file that replaces the target (see AtomicWriteOptions).
    FailureOr<void> writeBytes(const QString& path, const QByteArray& bytes) const;
    FailureOr<void> writeString(const QString& path, const QString& text) const;

    // The full paths of the folder's direct entries (files, folders, links, hidden ones too) in the
    // order the file system gives them; empty when the folder does not exist.
    FailureOr<QStringList> list(const QString& folder) const;

    // Removes a file or a link (never what a link points to), or a folder with all it holds; nothing
    // when the path does not exist.
    FailureOr<void> deletePath(const QString& path) const;

    // Creates the folder and its missing parents (0700 each); nothing for "", ".", "/" or "\".
    FailureOr<void> ensureDirectory(const QString& folder) const;

private:
    AtomicWriteOptions writeOptions_;
};

} // namespace morvik
