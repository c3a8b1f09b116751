/*
 * Maps storage paths to pairs of files, one for the object and one for its metadata, under two
 * separate roots. Reading, deleting and addressing start with locateExisting, which requires a
 * regular file whose real location is inside the root. Uploads start with locate instead, since
 * the object may not exist yet, and check the folders and the target for links before writing. The
 * metadata returned is read back from disk, with the file system filling in what the JSON lacks.
 */
#include "storage/folder_file_storage.h"

#include "morvik/platform/atomic_file.h"
#include "storage/storage_path.h"
#include "storage/storage_answers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace morvik {

namespace {

PlatformError failed(const QString& what, const QString& path) {
    return PlatformError(errorCodes::internal, what.arg(path));
}

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A value that is missing, not a string or not a time gives an invalid QDateTime, which
// readMetadata tests for.
QDateTime timeOf(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// The added slash keeps a neighbour out: "/data/store-old/x" begins with "/data/store" but not
// with "/data/store/". Both paths must be canonical, as links and ".." are not resolved here.
bool isInside(const QString& canonicalPath, const QString& canonicalRoot) {
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

QJsonObject metadataJson(const StorageUploadMetadata& metadata, const QDateTime& created, const QDateTime& updated) {
    return {{QStringLiteral("contentType"), storedContentType(metadata)},
            {QStringLiteral("customMetadata"), customMetadataToJson(metadata.customMetadata)},
            {QStringLiteral("timeCreated"), timeText(created)},
            {QStringLiteral("updated"), timeText(updated)}};
}

} // namespace

FolderFileStorage::FolderFileStorage(QString root, QString metadataRoot)
    : root_(QDir::cleanPath(std::move(root))), metadataRoot_(QDir::cleanPath(std::move(metadataRoot))) {}

// Both put methods leave checks, folders and metadata to upload() and supply only the step that
// writes the object file.
PlatformResult<StorageMetadata> FolderFileStorage::putData(const QString& path, const QByteArray& bytes,
                                                           const StorageUploadMetadata& metadata) {
    return upload(path, metadata, [&](const QString& objectFile) -> PlatformResult<void> {
        return writeFileAtomically(objectFile, bytes);
    });
}

PlatformResult<StorageMetadata> FolderFileStorage::putFile(const QString& path, const QString& localFile,
                                                           const StorageUploadMetadata& metadata) {
    return upload(path, metadata, [&](const QString& objectFile) -> PlatformResult<void> {
        QFile source(localFile);
        // The source is opened only after the storage path has been accepted and its folders made.
        // If it cannot be read, the error comes before the object is touched, so an earlier object
        // survives.
        if (!source.open(QIODevice::ReadOnly)) return unreadableUploadFile(localFile, source.errorString());
        auto copied = writeFileAtomically(objectFile, source);
        if (!copied) return copied.error();
        return {};
    });
}

PlatformResult<QString> FolderFileStorage::downloadUrl(const QString& path) {
    auto location = locateExisting(path);
    if (!location) return location.error();
    return QUrl::fromLocalFile(location->objectFile).toString(QUrl::FullyEncoded);
}

PlatformResult<QString> FolderFileStorage::localFileOf(const QString& address) {
    const QUrl url(address);
    // An address that is no file URL becomes an empty string and fails the prefix test. cleanPath
    // resolves ".." first, so "/srv/store/../x" turns into "/srv/x" and fails it as well.
    const QString file = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    const QString root = QDir::cleanPath(root_) + QLatin1Char('/');
    if (!file.startsWith(root))
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("Not an address of the file storage"));
    // The path is checked as any other: an address cannot lead out of the root.
    auto location = locateExisting(file.mid(root.size()));
    if (!location) return location.error();
    return location->objectFile;
}

PlatformResult<QByteArray> FolderFileStorage::getData(const QString& path) {
    auto location = locateExisting(path);
    if (!location) return location.error();
    QFile file(location->objectFile);
    if (!file.open(QIODevice::ReadOnly)) return failed(QStringLiteral("Cannot read the object \"%1\""), path);
    return file.readAll();
}

PlatformResult<StorageMetadata> FolderFileStorage::metadata(const QString& path) {
    auto location = locateExisting(path);
    if (!location) return location.error();
    return readMetadata(*location);
}

PlatformResult<void> FolderFileStorage::remove(const QString& path) {
    auto location = locateExisting(path);
    if (!location) return location.error();
    if (!QFile::remove(location->objectFile)) return failed(QStringLiteral("Cannot delete the object \"%1\""), path);
    // The result is ignored because the object is already gone. A metadata file left behind does
    // not make the object exist, and upload() takes no creation time from it.
    QFile::remove(location->metadataFile);
    return {};
}

// Computes names without touching the disk: "a/b.pdf" gives the name "b.pdf", the object
// <root>/a/b.pdf and the metadata file <metadata root>/a/b.pdf.json. The object need not exist.
PlatformResult<FolderFileStorage::Location> FolderFileStorage::locate(const QString& path) const {
    auto segments = storagePathSegments(path);
    if (!segments) return segments.error();
    const QString relative = segments->join(QLatin1Char('/'));
    return Location{path, segments->constLast(), root_ + QLatin1Char('/') + relative,
                    metadataRoot_ + QLatin1Char('/') + relative + QStringLiteral(".json")};
}

PlatformResult<FolderFileStorage::Location> FolderFileStorage::locateExisting(const QString& path) const {
    auto location = locate(path);
    if (!location) return location;
    const QFileInfo object(location->objectFile);
    // isFile follows links, so a link to a file elsewhere passes here; the comparison of canonical
    // paths below is what refuses it. The root is made canonical too, as it may itself be reached
    // through a link.
    if (!object.isFile()) return objectNotFound(path);
    if (!isInside(object.canonicalFilePath(), QFileInfo(root_).canonicalFilePath()))
        return PlatformError(errorCodes::invalidArgument,
                             QStringLiteral("Storage path \"%1\" leads outside the storage").arg(path));
    return location;
}

PlatformResult<void> FolderFileStorage::prepareFolders(const Location& location) const {
    // Drops the last segment, the object's own name: "a/b/c.pdf" has two slashes, so the first two
    // parts, "a" and "b", remain. A path without a slash leaves no folders to make.
    const QStringList folders = location.path.split(QLatin1Char('/')).mid(0, location.path.count(QLatin1Char('/')));
    // Both trees get the same folders, as the metadata file sits at the same relative place as the
    // object.
    for (const QString& base : {root_, metadataRoot_}) {
        if (!createPrivateFolder(base))
            return failed(QStringLiteral("Cannot create the storage folders for \"%1\""), location.path);
        // Folder by folder, so that a link planted inside the storage is never followed out of it.
        QString current = base;
        for (const QString& folder : folders) {
            current += QLatin1Char('/') + folder;
            const QFileInfo info(current);
            // Tested before exists(), which looks at the target of a link and so would accept a
            // link to a folder.
            if (info.isSymLink())
                return PlatformError(errorCodes::invalidArgument,
                                     QStringLiteral("Storage path \"%1\" passes through a link").arg(location.path));
            // mkdir also fails when another process has just made the folder, which is fine. That
            // is checked with a new QFileInfo, because `info` may still hold its earlier answer.
            if (!info.exists() &&
                !QDir().mkdir(current, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
                !QFileInfo(current).isDir())
                return failed(QStringLiteral("Cannot create the folders of \"%1\""), location.path);
        }
    }
    return {};
}

template <class Write>
PlatformResult<StorageMetadata> FolderFileStorage::upload(const QString& path, const StorageUploadMetadata& metadata,
                                                          Write write) {
    auto location = locate(path);
    if (!location) return location.error();
    if (auto prepared = prepareFolders(*location); !prepared) return prepared.error();
    // prepareFolders looks at the folders only, so the last part of the path is checked here.
    if (QFileInfo(location->objectFile).isSymLink())
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("Storage path \"%1\" is a link").arg(path));

    // A replaced object keeps its creation time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime created = now;
    // readMetadata gives a result even when there is no object, so isFile decides. Without it,
    // metadata left over from a deleted object would pass its creation time to a new one.
    if (auto previous = readMetadata(*location); previous && QFileInfo(location->objectFile).isFile())
        created = previous->timeCreated;

    // A failed write returns before the metadata is touched, so an earlier object keeps its own
    // description.
    if (auto written = write(location->objectFile); !written) return written.error();
    const QByteArray json = QJsonDocument(metadataJson(metadata, created, now)).toJson(QJsonDocument::Compact);
    if (auto kept = writeFileAtomically(location->metadataFile, json); !kept) return kept.error();
    return readMetadata(*location);
}

// Starts from what the file system knows and overrides it with the JSON, value by value, so one
// unusable entry does not spoil the others. Name and size are never taken from the JSON. There is
// no failing path: callers must make sure for themselves that the object exists.
PlatformResult<StorageMetadata> FolderFileStorage::readMetadata(const Location& location) const {
    const QFileInfo object(location.objectFile);
    StorageMetadata result{location.path,
                           location.name,
                           defaultStorageContentType,
                           {},
                           object.size(),
                           object.birthTime().isValid() ? object.birthTime().toUTC() : object.lastModified().toUTC(),
                           object.lastModified().toUTC()};
    QFile file(location.metadataFile);
    // An object without readable metadata (written by hand into the folder) keeps these defaults.
    if (!file.open(QIODevice::ReadOnly)) return result;
    // Damaged JSON gives an empty object here, so content type and times keep their defaults.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    if (json.value(QStringLiteral("contentType")).isString())
        result.contentType = json.value(QStringLiteral("contentType")).toString();
    result.customMetadata = customMetadataFromJson(json.value(QStringLiteral("customMetadata")).toObject());
    if (const QDateTime created = timeOf(json.value(QStringLiteral("timeCreated"))); created.isValid())
        result.timeCreated = created;
    if (const QDateTime updated = timeOf(json.value(QStringLiteral("updated"))); updated.isValid())
        result.updated = updated;
    return result;
}

} // namespace morvik
