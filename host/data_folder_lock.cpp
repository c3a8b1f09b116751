/*
 * Takes a lock file in the data folder without waiting and holds it while the object lives.
 */
#include "host/data_folder_lock.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>
#include <QtCore/QLockFile>

namespace morvik {

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : path_(QDir(dataFolder).filePath(QStringLiteral(".morvik.lock"))), lock_(std::make_unique<QLockFile>(path_)) {
    // The lock file lies in this folder, so the folder must exist first.
    createPrivateFolder(dataFolder);
    // With 0, age alone never makes a lock stale.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

DataFolderLock::~DataFolderLock() = default;

} // namespace morvik
