/*
 * Ties one backend to the store that callers use: the constructor takes ownership of it and passes
 * its rewriteFailed signal on as errorOccurred.
 */
#include "app/core/offline/store/local_database.h"

#include "app/core/offline/store/file_local_database.h"

namespace morvik {

LocalDatabase::LocalDatabase(std::unique_ptr<LocalDatabaseBase> backend) : backend_(std::move(backend)) {
    connect(backend_.get(), &LocalDatabaseBase::rewriteFailed, this, &LocalDatabase::errorOccurred);
}

LocalDatabase::~LocalDatabase() = default;

LocalDatabase LocalDatabase::createForTest(std::unique_ptr<LocalDatabaseBase> backend) {
    // A QObject cannot be copied or moved; the returned value is built directly in the caller's
    // object.
    return LocalDatabase(std::move(backend));
}

} // namespace morvik
