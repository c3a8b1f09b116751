#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <map>

namespace morvik {

// The codes file storage reports, beside the platform's common ones ("invalid-argument" for a path
// that is refused, "internal" for a failed read or write; where a storage holds its callers to rules,
// "permission-denied" for what they refuse the signed-in user, whether or not an object is there, and
// "unauthenticated" when nobody is signed in).
namespace storageErrorCodes {
inline const QString objectNotFound = QStringLiteral("object-not-found");
} // namespace storageErrorCodes

// What an upload sets on the object.
struct StorageUploadMetadata {
    QString contentType; // empty: "application/octet-stream"
    std::map<QString, QString> customMetadata;
};

// A stored object's description.
struct StorageMetadata {
    QString fullPath; // the storage path ("documents/s1/<uuid>/report.pdf")
    QString name;     // its last segment
    QString contentType;
    std::map<QString, QString> customMetadata;
    qint64 size = 0;
    QDateTime timeCreated;
    QDateTime updated;

    bool operator==(const StorageMetadata&) const = default;
};

// Files under storage paths: segments joined by "/", relative to the storage root. A path that is
// absolute, holds "..", "." or an empty segment, a backslash or a control character is refused with
// "invalid-argument", so no path reaches outside the root. An upload replaces the object whole.
class FileStorage {
public:
    virtual ~FileStorage() = default;

    virtual PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                                    const StorageUploadMetadata& metadata = {}) = 0;
    // Uploads the content of a local file, read and sent a piece at a time (never the whole file in
    // memory). It may be called on another thread while this storage serves other calls on its own, so that
    // a large file does not hold up the event loop; the storage must outlive the call.
    virtual PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                                    const StorageUploadMetadata& metadata = {}) = 0;
    // The address another program opens the object with.
    virtual PlatformResult<QString> downloadUrl(const QString& path) = 0;
    // The file on this desk that opens an address `downloadUrl` gave, here or on another desk of the same
    // storage: where the storage keeps copies per desk, the object is fetched into this desk's copies
    // first. "object-not-found" when the storage holds no object of the address, "invalid-argument" for
    // an address that is not one of its own.
    virtual PlatformResult<QString> localFileOf(const QString& address) = 0;
    virtual PlatformResult<QByteArray> getData(const QString& path) = 0;
    virtual PlatformResult<StorageMetadata> metadata(const QString& path) = 0;
    // "object-not-found" when there is nothing at the path.
    virtual PlatformResult<void> remove(const QString& path) = 0;
};

// The file storage of the default cloud app.
class FileStoragePlugin : public Plugin {
public:
    // The storage, or "failed-precondition" until the cloud backend is initialised.
    virtual PlatformResult<FileStorage*> storage() = 0;
};

} // namespace morvik
