/*
 * Gives a desk one file storage that follows its sign-in: actAs swaps the session, storage() opens
 * a PostgresFileStorage at the first call that needs one, and throughSession hands it to the work
 * of each file call. The mutex guards the session and the pointer, not the work done through them.
 * A sign-in or connection error is answered before any file work starts.
 */
#include "storage/postgres_desk_file_storage.h"

#include "storage/postgres_file_storage.h"

namespace morvik {

PostgresDeskFileStorage::PostgresDeskFileStorage(QString cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}

PostgresDeskFileStorage::~PostgresDeskFileStorage() = default;

void PostgresDeskFileStorage::actAs(std::optional<PostgresLogin> session) {
    const std::lock_guard lock(mutex_);
    // Only this object's share is dropped; a call still running inside throughSession holds its
    // own.
    storage_.reset();
    session_ = std::move(session);
}

PlatformResult<std::shared_ptr<PostgresFileStorage>> PostgresDeskFileStorage::storage() {
    const std::lock_guard lock(mutex_);
    if (!session_)
        return PlatformError(errorCodes::unauthenticated, QStringLiteral("Sign in to reach the stored files."));
    if (!storage_) {
        // Opened with the mutex held, so two first calls share one storage and actAs cannot change
        // the session halfway. A failed opening leaves storage_ empty, and the next call tries
        // again.
        auto opened = PostgresFileStorage::open(postgresConnectionString(*session_), cacheFolder_);
        if (!opened) return opened.error();
        storage_ = std::move(*opened);
    }
    return storage_;
}

template <class Call>
auto PostgresDeskFileStorage::throughSession(Call call) -> decltype(call(std::declval<PostgresFileStorage&>())) {
    auto opened = storage();
    if (!opened) return opened.error();
    // The call runs with the mutex already released, so actAs need not wait for a long upload; the
    // local pointer keeps the storage alive until the call returns.
    return call(**opened);
}

PlatformResult<StorageMetadata> PostgresDeskFileStorage::putData(const QString& path, const QByteArray& bytes,
                                                                 const StorageUploadMetadata& metadata) {
    return throughSession([&](PostgresFileStorage& files) { return files.putData(path, bytes, metadata); });
}

PlatformResult<StorageMetadata> PostgresDeskFileStorage::putFile(const QString& path, const QString& localFile,
                                                                 const StorageUploadMetadata& metadata) {
    return throughSession([&](PostgresFileStorage& files) { return files.putFile(path, localFile, metadata); });
}

PlatformResult<QString> PostgresDeskFileStorage::downloadUrl(const QString& path) {
    return throughSession([&](PostgresFileStorage& files) { return files.downloadUrl(path); });
}

PlatformResult<QString> PostgresDeskFileStorage::localFileOf(const QString& address) {
    return throughSession([&](PostgresFileStorage& files) { return files.localFileOf(address); });
}

PlatformResult<QByteArray> PostgresDeskFileStorage::getData(const QString& path) {
    return throughSession([&](PostgresFileStorage& files) { return files.getData(path); });
}

PlatformResult<StorageMetadata> PostgresDeskFileStorage::metadata(const QString& path) {
    return throughSession([&](PostgresFileStorage& files) { return files.metadata(path); });
}

PlatformResult<void> PostgresDeskFileStorage::remove(const QString& path) {
    return throughSession([&](PostgresFileStorage& files) { return files.remove(path); });
}

} // namespace morvik
