#pragma once

#include <QtCore/QString>

#include <memory>

class QLockFile;

namespace morvik {

// Holds the data folder for this process, so that two processes never rewrite one local store (the
// single-instance guard is per user; a shared MORVIK_DATA_DIR is not). A lock left by a process
// that died is taken over.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString& dataFolder);
    ~DataFolderLock();

    bool acquired() const { return acquired_; }
    QString lockFilePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace morvik
