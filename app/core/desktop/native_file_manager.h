#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

class NativePathResolver;
class SafeFileIo;

// Writes backup archives into the backups folder of the program's tree.
class NativeFileManager {
public:
    NativeFileManager(const NativePathResolver& paths, const SafeFileIo& fileIo) : paths_(paths), fileIo_(fileIo) {}

    // Gives the path written. Before the folders are resolved there is no backups folder, and the
    // write fails with "backup folder not available" without touching the file system.
    FailureOr<QString> writeBackup(const QString& fileName, const QByteArray& bytes) const;

private:
    const NativePathResolver& paths_;
    const SafeFileIo& fileIo_;
};

} // namespace morvik
