#include "storage/postgres_desk_file_storage.h"

#include "storage/postgres_file_storage.h"

namespace morvik {

PostgresDeskFileStorage::PostgresDeskFileStorage(QString cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}

PostgresDeskFileStorage::~PostgresDeskFileStorage() = default;

void PostgresDeskFileStorage::actAs(std::optional<PostgresLogin> session) {
    storage_.reset();
    session_ = std::move(session);
}

PlatformResult<PostgresFileStorage*> PostgresDeskFileStorage::storage() {
    if (!session_)
        return PlatformError(errorCodes::unauthenticated, QStringLiteral("Sign in to reach the stored files."));
    if (!storage_) {
        auto opened = PostgresFileStorage::open(postgresConnectionString(*session_), cacheFolder_);
        if (!opened) return opened.error();
        storage_ = std::move(*opened);
    }
    return storage_.get();
}

PlatformResult<StorageMetadata> PostgresDeskFileStorage::putData(const QString& path, const QByteArray& bytes,
                                                                 const StorageUploadMetadata& metadata) {
    auto opened = storage();
    if (!opened) return opened.error();
    return (*opened)->putData(path, bytes, metadata);
}

PlatformResult<StorageMetadata> PostgresDeskFileStorage::putFile(const QString& path, const QString& localFile,
                                                                 const StorageUploadMetadata& metadata) {
    auto opened = storage();
    if (!opened) return opened.error();
    return (*opened)->putFile(path, localFile, metadata);
}

PlatformResult<QString> PostgresDeskFileStorage::downloadUrl(const QString& path) {
    auto opened = storage();
    if (!opened) return opened.error();
    return (*opened)->downloadUrl(path);
}

PlatformResult<QByteArray> PostgresDeskFileStorage::getData(const QString& path) {
    auto opened = storage();
    if (!opened) return opened.error();
    return (*opened)->getData(path);
}

PlatformResult<StorageMetadata> PostgresDeskFileStorage::metadata(const QString& path) {
    auto opened = storage();
    if (!opened) return opened.error();
    return (*opened)->metadata(path);
}

PlatformResult<void> PostgresDeskFileStorage::remove(const QString& path) {
    auto opened = storage();
    if (!opened) return opened.error();
    return (*opened)->remove(path);
}

} // namespace morvik
