#pragma once

#include "morvik/platform/file_storage.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// File storage in a folder: the object at storage path "a/b.pdf" is the file <root>/a/b.pdf, and its
// metadata is a small JSON file at the same place under <metadata root>, so no object name can clash
// with a metadata file. Both are replaced atomically; the object is written first, so metadata never
// describes bytes that are not there. Several processes may share the folders.
class FolderFileStorage final : public FileStorage {
public:
    FolderFileStorage(QString root, QString metadataRoot);

    const QString& root() const { return root_; }

    PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                            const StorageUploadMetadata& metadata = {}) override;
    PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                            const StorageUploadMetadata& metadata = {}) override;
    // A file URL of the object ("file:///.../storage/documents/s1/report%20card.pdf").
    PlatformResult<QString> downloadUrl(const QString& path) override;
    PlatformResult<QByteArray> getData(const QString& path) override;
    PlatformResult<QString> localFileOf(const QString& address) override;
    PlatformResult<StorageMetadata> metadata(const QString& path) override;
    PlatformResult<void> remove(const QString& path) override;

private:
    struct Location {
        QString path; // the storage path as given
        QString name;
        QString objectFile;
        QString metadataFile;
    };

    PlatformResult<Location> locate(const QString& path) const;
    PlatformResult<Location> locateExisting(const QString& path) const;
    // Creates the object's folders and checks that no link inside the root leads out of it.
    PlatformResult<void> prepareFolders(const Location& location) const;
    template <class Write>
    PlatformResult<StorageMetadata> upload(const QString& path, const StorageUploadMetadata& metadata, Write write);
    PlatformResult<StorageMetadata> readMetadata(const Location& location) const;

    QString root_;
    QString metadataRoot_;
};

} // namespace morvik
