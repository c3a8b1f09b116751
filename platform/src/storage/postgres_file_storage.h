#pragma once

#include "morvik/platform/file_storage.h"

#include <QtCore/QString>

#include <memory>

namespace morvik {

class PostgresConnection;
struct PostgresError;

// File storage on the PostgreSQL server that holds the shared document database: each object is one
// row of one table (its storage path, its bytes, content type, size, custom metadata, and the server's
// times of its first and last upload), under the same path rules as the folder storage. An upload
// replaces the row whole in one statement, so a reader sees the old object or the new one. A local
// file's upload sends it in pieces of `uploadPieceBytes` over a connection of its own, inside one
// transaction whose last statement joins them into the row.
//
// Another program cannot read the server, so downloadUrl writes the object to a cache folder of this
// desk and gives that file's URL: <cache folder>/<SHA-256 of the storage path>/<object name>, the
// folders 0700 and the file 0600 (for the desk's user alone), the name kept so that the program that
// opens it can tell its type. Each call writes the current bytes again; delete removes the copy.
//
// Connected as an account's or a session's role, the server holds the storage to the storage rules
// (installPostgresStorageRowSecurity): what they refuse is answered "permission-denied" (signed in)
// or "unauthenticated" (a role that is no account's), never "object-not-found", so a refusal tells
// nothing of what is stored.
class PostgresFileStorage final : public FileStorage {
public:
    static constexpr int schemaVersion = 1;
    static constexpr qint64 uploadPieceBytes = 1 << 20;

    // Connects with a libpq connection string or URI and makes the table when the database has none.
    // A table of a newer schema is refused with "failed-precondition".
    static PlatformResult<std::unique_ptr<PostgresFileStorage>> open(const QString& connectionInfo,
                                                                     const QString& cacheFolder);
    // Makes the table when the connection's store has none, as `open` does.
    static PlatformResult<void> prepareTable(PostgresConnection& connection);
    ~PostgresFileStorage() override;

    PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                            const StorageUploadMetadata& metadata = {}) override;
    PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                            const StorageUploadMetadata& metadata = {}) override;
    // A file URL of the object's copy in the cache folder ("file:///.../storage-cache/<hash>/report.pdf").
    PlatformResult<QString> downloadUrl(const QString& path) override;
    PlatformResult<QByteArray> getData(const QString& path) override;
    PlatformResult<QString> localFileOf(const QString& address) override;
    PlatformResult<StorageMetadata> metadata(const QString& path) override;
    PlatformResult<void> remove(const QString& path) override;

private:
    PostgresFileStorage(std::unique_ptr<PostgresConnection> connection, QString connectionInfo, QString cacheFolder);

    // The file's pieces sent over `connection`, then joined into the object at `path`.
    static PlatformResult<StorageMetadata> sendInPieces(PostgresConnection& connection, const QString& path,
                                                        const QString& localFile,
                                                        const StorageUploadMetadata& metadata);
    // The answer to a statement of `operation` on `path` that failed over `connection`: a refusal of the
    // server's (insufficient privilege) as refusal() says, anything else as the server's error.
    static PlatformError failureOf(PostgresConnection& connection, const PostgresError& error, const QString& path,
                                   const QString& operation);
    // The answer to a statement that found no object: "object-not-found" when the connected role may
    // make the operation there (or is not bound by the storage's row security), its refusal otherwise.
    PlatformError absentOrRefused(const QString& path, const QString& operation);
    // "unauthenticated" for a role that is no account's, "permission-denied" for an account's.
    static PlatformError refusal(PostgresConnection& connection, const QString& path, const QString& operation);

    // The folder of the object's copy in the cache.
    QString cacheFolderOf(const QString& path) const;

    std::unique_ptr<PostgresConnection> connection_;
    const QString connectionInfo_;
    const QString cacheFolder_;
};

} // namespace morvik
