/*
 * Keeps files as rows of storage_objects and turns the server's replies into the platform's
 * answers. Calls that take a storage path check it before any SQL. A failed statement on an object
 * goes through failureOf, and a read or deletion that finds no row through absentOrRefused; both
 * end in refusal() when the role may not do it. Calls share connection_, except that putFile opens
 * a second one from connectionInfo_. downloadUrl writes what getData fetched to the cache, and
 * localFileOf finds the path behind such a copy's address and calls downloadUrl again.
 */
#include "storage/postgres_file_storage.h"

#include "document_database/postgres_connection.h"
#include "document_database/postgres_schema.h"
#include "morvik/platform/atomic_file.h"
#include "storage/postgres_storage_row_security.h"
#include "storage/private_files.h"
#include "storage/storage_answers.h"
#include "storage/storage_path.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace morvik {

namespace {

// Objects are compressed already as often as not (PDF, PNG, JPEG): their bytes are kept out of line
// and uncompressed.
const char* const storageSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS storage_schema (version integer NOT NULL);
CREATE TABLE IF NOT EXISTS storage_objects (
    path text COLLATE "C" PRIMARY KEY,
    bytes bytea NOT NULL,
    content_type text NOT NULL,
    size bigint GENERATED ALWAYS AS (octet_length(bytes)) STORED,
    custom_metadata jsonb NOT NULL,
    time_created timestamptz NOT NULL DEFAULT statement_timestamp(),
    updated timestamptz NOT NULL DEFAULT statement_timestamp()
);
ALTER TABLE storage_objects ALTER COLUMN bytes SET STORAGE EXTERNAL;
)sql";

// The columns of an object's description, in the order metadataOf reads them.
const QByteArray metadataColumns =
    "content_type, size, custom_metadata::text, floor(extract(epoch FROM time_created) * 1000)::bigint, "
    "floor(extract(epoch FROM updated) * 1000)::bigint";

// A replacement leaves time_created out of the SET list, so the first upload's time survives, and
// size follows the new bytes because it is a generated column. RETURNING describes the stored row
// without a second query.
const QByteArray uploadSql = "INSERT INTO storage_objects (path, bytes, content_type, custom_metadata) "
                             "VALUES ($1::text, $2::bytea, $3::text, $4::jsonb) "
                             "ON CONFLICT (path) DO UPDATE SET bytes = excluded.bytes, "
                             "content_type = excluded.content_type, custom_metadata = excluded.custom_metadata, "
                             "updated = statement_timestamp() RETURNING " +
                             metadataColumns;
// A file's upload: its pieces in a table of the transaction, then joined into the object in one statement.
const char* const uploadPiecesTableSql =
    "CREATE TEMPORARY TABLE storage_upload_pieces (piece integer PRIMARY KEY, bytes bytea NOT NULL) ON COMMIT DROP";
const char* const uploadPieceSql = "INSERT INTO storage_upload_pieces (piece, bytes) VALUES ($1::integer, $2::bytea)";
// The pieces are joined by number, not by the order in which the table happens to return them. An
// empty file sends no piece, and string_agg over no rows is NULL, which the NOT NULL column would
// refuse; coalesce makes it zero bytes instead.
const QByteArray joinPiecesSql =
    "INSERT INTO storage_objects (path, bytes, content_type, custom_metadata) "
    "SELECT $1::text, coalesce(string_agg(bytes, ''::bytea ORDER BY piece), ''::bytea), $2::text, $3::jsonb "
    "FROM storage_upload_pieces "
    "ON CONFLICT (path) DO UPDATE SET bytes = excluded.bytes, "
    "content_type = excluded.content_type, custom_metadata = excluded.custom_metadata, "
    "updated = statement_timestamp() RETURNING " +
    metadataColumns;
const QByteArray metadataSql = "SELECT " + metadataColumns + " FROM storage_objects WHERE path = $1::text";
const char* const bytesSql = "SELECT bytes FROM storage_objects WHERE path = $1::text";
// The returned path is how remove() tells a deletion (one row) from nothing found (no row).
const char* const removeSql = "DELETE FROM storage_objects WHERE path = $1::text RETURNING path";
// An address names its object by the SHA-256 of the path (its cache folder) and the path's last segment.
const char* const pathsOfHashSql =
    "SELECT path FROM storage_objects WHERE encode(sha256(convert_to(path, 'UTF8')), 'hex') = $1::text";

// Lower case only, as both toHex() in cacheFolderOf and the server's encode(..., 'hex') write it.
bool isCacheFolderName(const QString& name) {
    static const QRegularExpression sha256Hex(QStringLiteral("^[0-9a-f]{64}$"));
    return sha256Hex.match(name).hasMatch();
}

QDateTime utcTime(qint64 millisecondsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch, Qt::UTC);
}

// Needs at least one row, in text format, with the columns in the order of metadataColumns; a
// column added there in the middle shifts the indexes here. Times come as whole milliseconds
// rounded down: 12.3456 seconds after the epoch is read as 12345.
StorageMetadata metadataOf(const QString& path, const QString& name, const PostgresRows& rows) {
    return StorageMetadata{path,
                           name,
                           rows.text(0, 0),
                           customMetadataFromJson(QJsonDocument::fromJson(rows.bytes(0, 2)).object()),
                           rows.integer(0, 1),
                           utcTime(rows.integer(0, 3)),
                           utcTime(rows.integer(0, 4))};
}

} // namespace

// cleanPath drops a trailing slash, so "/cache/" is kept as "/cache" and cacheFolderOf can add its
// own separator.
PostgresFileStorage::PostgresFileStorage(std::unique_ptr<PostgresConnection> connection, QString connectionInfo,
                                         QString cacheFolder)
    : connection_(std::move(connection)), connectionInfo_(std::move(connectionInfo)),
      cacheFolder_(QDir::cleanPath(std::move(cacheFolder))) {}

PostgresFileStorage::~PostgresFileStorage() = default;

PlatformResult<std::unique_ptr<PostgresFileStorage>> PostgresFileStorage::open(const QString& connectionInfo,
                                                                               const QString& cacheFolder) {
    auto connection = PostgresConnection::open(connectionInfo);
    if (!connection) return connection.error().toPlatformError();
    if (auto prepared = prepareTable(**connection); !prepared) return prepared.error();
    return std::unique_ptr<PostgresFileStorage>(
        new PostgresFileStorage(std::move(*connection), connectionInfo, cacheFolder));
}

// Run by open for each new storage, and by installPostgresStorageRowSecurity before its script,
// whose policies need storage_objects to exist.
PlatformResult<void> PostgresFileStorage::prepareTable(PostgresConnection& connection) {
    return preparePostgresSchema(
        connection, {"storage_schema", storageSchemaSql, schemaVersion, QStringLiteral("The file storage")});
}

PlatformResult<StorageMetadata> PostgresFileStorage::putData(const QString& path, const QByteArray& bytes,
                                                             const StorageUploadMetadata& metadata) {
    auto segments = storagePathSegments(path);
    if (!segments) return segments.error();
    const QByteArray custom =
        QJsonDocument(customMetadataToJson(metadata.customMetadata)).toJson(QJsonDocument::Compact);
    // The bytes travel as a binary parameter and need no bytea escaping. The result is asked for
    // as text because metadataOf parses text.
    auto rows =
        connection_->run(uploadSql.constData(), {path.toUtf8(), bytes, storedContentType(metadata).toUtf8(), custom},
                         {PostgresFormat::text, PostgresFormat::binary}, PostgresFormat::text);
    if (!rows) return failureOf(*connection_, rows.error(), path, postgresStorageOperations::write);
    return metadataOf(path, segments->constLast(), *rows);
}

PlatformResult<StorageMetadata> PostgresFileStorage::putFile(const QString& path, const QString& localFile,
                                                             const StorageUploadMetadata& metadata) {
    // The path first: a refused one reads nothing.
    if (auto segments = storagePathSegments(path); !segments) return segments.error();
    // A connection of the upload's own, so that it may run beside this storage's other calls; closed at
    // the end, which undoes the transaction of an upload that failed part way.
    auto connection = PostgresConnection::open(connectionInfo_);
    if (!connection) return connection.error().toPlatformError();
    return sendInPieces(**connection, path, localFile, metadata);
}

// Early returns leave the transaction open, so the caller must pass a connection that it closes
// afterwards and that has no transaction of its own. The file is opened before BEGIN, so one that
// cannot be opened sends nothing to the server.
PlatformResult<StorageMetadata> PostgresFileStorage::sendInPieces(PostgresConnection& connection, const QString& path,
                                                                  const QString& localFile,
                                                                  const StorageUploadMetadata& metadata) {
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly)) return unreadableUploadFile(localFile, source.errorString());
    if (auto begun = connection.runScript("BEGIN"); !begun) return begun.error().toPlatformError();
    if (auto made = connection.runScript(uploadPiecesTableSql); !made) return made.error().toPlatformError();
    // At most one piece is read into memory at a time. A file of 2.5 MiB goes as pieces 0 and 1 of
    // 1048576 bytes and piece 2 of 524288.
    for (int piece = 0; !source.atEnd(); ++piece) {
        const QByteArray bytes = source.read(uploadPieceBytes);
        // A failed read can give fewer bytes or none; without this check the gap would be joined
        // into the object as if the file were shorter.
        if (source.error() != QFileDevice::NoError) return unreadableUploadFile(localFile, source.errorString());
        auto sent = connection.run(uploadPieceSql, {QByteArray::number(piece), bytes},
                                   {PostgresFormat::text, PostgresFormat::binary}, PostgresFormat::text);
        if (!sent) return sent.error().toPlatformError();
    }
    // The check in the loop follows a read; this one covers an error present when the loop ends
    // without another, so that a partly read file is not stored as a whole one.
    if (source.error() != QFileDevice::NoError) return unreadableUploadFile(localFile, source.errorString());
    const QByteArray custom =
        QJsonDocument(customMetadataToJson(metadata.customMetadata)).toJson(QJsonDocument::Compact);
    auto rows =
        connection.run(joinPiecesSql.constData(), {path.toUtf8(), storedContentType(metadata).toUtf8(), custom});
    if (!rows) {
        // Out of the failed transaction first, so that the refusal can be told apart.
        (void)connection.runScript("ROLLBACK");
        // refusal() asks the server for the account on this same connection, and inside an aborted
        // transaction that query would fail too, turning "unauthenticated" into
        // "permission-denied".
        return failureOf(connection, rows.error(), path, postgresStorageOperations::write);
    }
    // Until this succeeds other connections see the previous object or none, so the description is
    // returned only afterwards.
    if (auto committed = connection.runScript("COMMIT"); !committed) return committed.error().toPlatformError();
    return metadataOf(path, path.section(QLatin1Char('/'), -1), *rows);
}

PlatformResult<QString> PostgresFileStorage::downloadUrl(const QString& path) {
    auto segments = storagePathSegments(path);
    if (!segments) return segments.error();
    // Fetched before any folder is made: a missing or refused object leaves no empty cache folder
    // behind.
    auto bytes = getData(path);
    if (!bytes) return bytes.error();
    const QString folder = cacheFolderOf(path);
    // The outer folder comes first, since the object's own folder lies inside it.
    if (!ensurePrivateFolder(cacheFolder_) || !ensurePrivateFolder(folder))
        return PlatformError(errorCodes::internal, QStringLiteral("Cannot create the cache folder %1").arg(folder));
    const QString file = folder + QLatin1Char('/') + segments->constLast();
    if (auto written = writeFileAtomically(file, *bytes); !written) return written.error();
    // Fully encoded, so a name such as "report 1.pdf" becomes "report%201.pdf" in the URL;
    // toLocalFile() in localFileOf turns it back.
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

PlatformResult<QString> PostgresFileStorage::localFileOf(const QString& address) {
    const QUrl url(address);
    // Only the last folder and the file name of the address are used, so an address made on a desk
    // with another cache folder still finds its object. An address that is not a file URL gives an
    // empty name here and is refused below.
    const QFileInfo given(url.isLocalFile() ? url.toLocalFile() : QString());
    const QString folder = given.dir().dirName();
    if (given.fileName().isEmpty() || !isCacheFolderName(folder))
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("Not an address of the file storage"));
    // The hash cannot be reversed, so the server hashes the stored paths and compares. Both sides
    // hash the UTF-8 form of the path; another encoding on either side would lose paths with
    // non-ASCII letters.
    auto rows = connection_->run(pathsOfHashSql, {folder.toUtf8()});
    if (!rows) return failureOf(*connection_, rows.error(), address, postgresStorageOperations::read);
    for (int row = 0; row < rows->size(); ++row) {
        const QString path = rows->text(row, 0);
        // The hash alone picks the object, but the name must agree too: an address with the right
        // folder and a changed file name ends as "object-not-found".
        if (path.section(QLatin1Char('/'), -1) != given.fileName()) continue;
        // Fetched again each time: the object may have been replaced since this desk's copy was made.
        auto fetched = downloadUrl(path);
        if (!fetched) return fetched.error();
        return QUrl(*fetched).toLocalFile();
    }
    return PlatformError(storageErrorCodes::objectNotFound,
                         QStringLiteral("No object exists for the file \"%1\"").arg(given.fileName()));
}

PlatformResult<QByteArray> PostgresFileStorage::getData(const QString& path) {
    if (auto segments = storagePathSegments(path); !segments) return segments.error();
    // The binary result gives the stored bytes as they are, without bytea's text form to decode.
    auto rows = connection_->run(bytesSql, {path.toUtf8()}, {}, PostgresFormat::binary);
    if (!rows) return failureOf(*connection_, rows.error(), path, postgresStorageOperations::read);
    // No row is not the same as an empty object, which is one row with zero bytes and is returned
    // as an empty array.
    if (rows->size() == 0) return absentOrRefused(path, postgresStorageOperations::read);
    return rows->bytes(0, 0);
}

PlatformResult<StorageMetadata> PostgresFileStorage::metadata(const QString& path) {
    auto segments = storagePathSegments(path);
    if (!segments) return segments.error();
    auto rows = connection_->run(metadataSql.constData(), {path.toUtf8()});
    if (!rows) return failureOf(*connection_, rows.error(), path, postgresStorageOperations::read);
    if (rows->size() == 0) return absentOrRefused(path, postgresStorageOperations::read);
    return metadataOf(path, segments->constLast(), *rows);
}

PlatformResult<void> PostgresFileStorage::remove(const QString& path) {
    if (auto segments = storagePathSegments(path); !segments) return segments.error();
    auto rows = connection_->run(removeSql, {path.toUtf8()});
    if (!rows) return failureOf(*connection_, rows.error(), path, postgresStorageOperations::remove);
    if (rows->size() == 0) return absentOrRefused(path, postgresStorageOperations::remove);
    // The folder is named by this path's hash and so holds this object's copy alone. Its removal
    // comes after the server's deletion and does not change the answer, so a copy that was never
    // made is no error.
    QDir(cacheFolderOf(path)).removeRecursively();
    return {};
}

PlatformError PostgresFileStorage::failureOf(PostgresConnection& connection, const PostgresError& error,
                                             const QString& path, const QString& operation) {
    // 42501 is PostgreSQL's insufficient privilege. A write that breaks a row policy raises it,
    // while a read or deletion that the policies hide merely finds no row and goes to
    // absentOrRefused.
    if (error.sqlState != QLatin1String("42501")) return error.toPlatformError();
    return refusal(connection, path, operation);
}

PlatformError PostgresFileStorage::absentOrRefused(const QString& path, const QString& operation) {
    // The row policies hide what they refuse as if nothing were there. Where they hold the connected
    // role, the rule says whether it may make the operation at this path, so that a refusal reads the
    // same whether or not an object is stored there.
    auto bound = connection_->run("SELECT row_security_active('storage_objects')");
    if (!bound) return bound.error().toPlatformError();
    // Row security is not active for the table's owner or on a table without it, so no row means
    // no object. Returning here also avoids calling morvik_storage_allows, which prepareTable does
    // not create.
    if (bound->text(0, 0) != QLatin1String("t")) return objectNotFound(path);
    auto allowed =
        connection_->run("SELECT morvik_storage_allows($1::text, $2::text)", {path.toUtf8(), operation.toUtf8()});
    if (!allowed) return allowed.error().toPlatformError();
    if (allowed->text(0, 0) == QLatin1String("t")) return objectNotFound(path);
    return refusal(*connection_, path, operation);
}

PlatformError PostgresFileStorage::refusal(PostgresConnection& connection, const QString& path,
                                           const QString& operation) {
    // If this query fails as well, the answer falls through to "permission-denied", so a refusal
    // is still reported as one.
    auto account = connection.run("SELECT morvik_account_uid() IS NOT NULL");
    if (account && account->text(0, 0) != QLatin1String("t"))
        return PlatformError(errorCodes::unauthenticated,
                             QStringLiteral("Not signed in: %1 \"%2\"").arg(operation, path));
    return PlatformError(errorCodes::permissionDenied,
                         QStringLiteral("Permission denied: %1 \"%2\"").arg(operation, path));
}

// The hash makes one flat folder for each path, so "a/report.pdf" and "b/report.pdf" keep the same
// file name without overwriting each other. It must stay in step with pathsOfHashSql and
// isCacheFolderName, or localFileOf no longer finds the object.
QString PostgresFileStorage::cacheFolderOf(const QString& path) const {
    return cacheFolder_ + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace morvik
