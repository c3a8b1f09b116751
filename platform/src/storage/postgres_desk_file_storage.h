#pragma once

#include "document_database/postgres_connection.h"
#include "morvik/platform/file_storage.h"

#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace morvik {

class PostgresFileStorage;

// The server's file storage as one desk reaches it: through the signed-in session's own login role, so
// the server decides what the desk's user may read and write. While nobody is signed in nothing is
// reached: every call is "unauthenticated". Downloaded copies go to the desk's cache folder. A local
// file's upload may run on another thread: the storage it goes through stays open until it is over,
// also when the session changes meanwhile.
class PostgresDeskFileStorage final : public FileStorage {
public:
    explicit PostgresDeskFileStorage(QString cacheFolder);
    ~PostgresDeskFileStorage() override;

    // Acts as this session's role from now on (its connection opened at the next call); none: nobody.
    void actAs(std::optional<PostgresLogin> session);

    PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                            const StorageUploadMetadata& metadata = {}) override;
    PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                            const StorageUploadMetadata& metadata = {}) override;
    PlatformResult<QString> downloadUrl(const QString& path) override;
    PlatformResult<QByteArray> getData(const QString& path) override;
    PlatformResult<QString> localFileOf(const QString& address) override;
    PlatformResult<StorageMetadata> metadata(const QString& path) override;
    PlatformResult<void> remove(const QString& path) override;

private:
    PlatformResult<std::shared_ptr<PostgresFileStorage>> storage();
    // The call on the session's storage, or the reason there is none.
    template <class Call> auto throughSession(Call call) -> decltype(call(std::declval<PostgresFileStorage&>()));

    QString cacheFolder_;
    std::mutex mutex_; // over the session and its storage
    std::optional<PostgresLogin> session_;
    std::shared_ptr<PostgresFileStorage> storage_;
};

} // namespace morvik
