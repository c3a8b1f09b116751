#pragma once

#include "morvik/platform/file_storage.h"

#include <QtCore/QString>

#include <memory>

namespace morvik {

class PostgresConnection;

// File storage on the PostgreSQL server that holds the shared document database: each object is one
// row of one table (its storage path, its bytes, content type, size, custom metadata, and the server's
// times of its first and last upload), under the same path rules as the folder storage. An upload
// replaces the row whole in one statement, so a reader sees the old object or the new one.
//
// Another program cannot read the server, so downloadUrl writes the object to a cache folder of this
// desk and gives that file's URL: <cache folder>/<SHA-256 of the storage path>/<object name>, the
// folders 0700 and the file 0600 (for the desk's user alone), the name kept so that the program that
// opens it can tell its type. Each call writes the current bytes again; delete removes the copy.
class PostgresFileStorage final : public FileStorage {
public:
    static constexpr int schemaVersion = 1;

    // Connects with a libpq connection string or URI and makes the table when the database has none.
    // A table of a newer schema is refused with "failed-precondition".
    static PlatformResult<std::unique_ptr<PostgresFileStorage>> open(const QString& connectionInfo,
                                                                     const QString& cacheFolder);
    ~PostgresFileStorage() override;

    PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                            const StorageUploadMetadata& metadata = {}) override;
    PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                            const StorageUploadMetadata& metadata = {}) override;
    // A file URL of the object's copy in the cache folder ("file:///.../storage-cache/<hash>/report.pdf").
    PlatformResult<QString> downloadUrl(const QString& path) override;
    PlatformResult<QByteArray> getData(const QString& path) override;
    PlatformResult<StorageMetadata> metadata(const QString& path) override;
    PlatformResult<void> remove(const QString& path) override;

private:
    PostgresFileStorage(std::unique_ptr<PostgresConnection> connection, QString cacheFolder);

    // The folder of the object's copy in the cache.
    QString cacheFolderOf(const QString& path) const;

    std::unique_ptr<PostgresConnection> connection_;
    QString cacheFolder_;
};

} // namespace morvik
