/*
 * Places a backup's bytes in the backups folder the path resolver has settled on and gives back
 * the full path, or the writer's own failure when the write does not succeed.
 */
#include "app/core/desktop/native_file_manager.h"

#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/safe_file_io.h"

namespace morvik {

FailureOr<QString> NativeFileManager::writeBackup(const QString& fileName, const QByteArray& bytes) const {
    const auto folder = paths_.erpSubpath(QStringLiteral("backups"));
    if (!folder) return ServerFailure(QStringLiteral("backup folder not available"));
    const QString target = NativePathResolver::joinPath(*folder, fileName);
    if (const auto written = fileIo_.writeBytes(target, bytes); !written) return written.failure();
    return target;
}

} // namespace morvik
