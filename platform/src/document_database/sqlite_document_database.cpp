#include "document_database/sqlite_document_database.h"

#include "document_database/access_check.h"
#include "document_database/document_codec.h"
#include "document_database/query_evaluator.h"
#include "document_database/sqlite_connection.h"
#include "document_database/sqlite_field_index.h"
#include "storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>

#include <algorithm>
#include <variant>

namespace morvik {

namespace {

std::shared_ptr<const DocumentAccessRules> allowAll() {
    return std::make_shared<AllowAllDocumentAccess>();
}

void bind(SqliteStatement& statement, int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint64>) {
                statement.bindInteger(index, v);
            } else if constexpr (std::is_same_v<T, double>) {
                statement.bindReal(index, v);
            } else if constexpr (std::is_same_v<T, QString>) {
                statement.bindText(index, v);
            } else {
                statement.bindBlob(index, v);
            }
        },
        value);
}

void bindAll(SqliteStatement& statement, const std::vector<SqlValue>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        bind(statement, static_cast<int>(i + 1), values[i]);
}

PlatformError unreadable(const DocumentKey& key) {
    return PlatformError(errorCodes::internal, QStringLiteral("The stored document %1 cannot be read").arg(key.path()));
}

const char* const schemaSql = R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE documents (
    collection TEXT NOT NULL,
    id TEXT NOT NULL,
    data BLOB NOT NULL,
    version INTEGER NOT NULL,
    PRIMARY KEY (collection, id)
) WITHOUT ROWID;
CREATE TABLE field_index (
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    rank INTEGER NOT NULL,
    value NOT NULL,
    id TEXT NOT NULL,
    PRIMARY KEY (collection, field, rank, value, id)
) WITHOUT ROWID;
CREATE INDEX field_index_by_document ON field_index (collection, id, field);
INSERT INTO counters (name, value) VALUES ('last_version', 0);
INSERT INTO schema_version (version) VALUES (1);
)sql";

} // namespace

SqliteDocumentDatabase::SqliteDocumentDatabase(std::unique_ptr<SqliteConnection> connection, QString filePath,
                                               CommitClock clock)
    : connection_(std::move(connection)), filePath_(std::move(filePath)), clock_(std::move(clock)), rules_(allowAll()),
      listeners_(
          [this](const CallerIdentity& caller, const ListenTarget& target) { return readTarget(caller, target); }),
      changePoll_(std::make_unique<QTimer>()) {
    changePoll_->setInterval(changePollIntervalMs);
    QObject::connect(changePoll_.get(), &QTimer::timeout, [this] { pollForChanges(); });
    listeners_.setActivityHandler([this](bool listening) { setPolling(listening); });
}

SqliteDocumentDatabase::~SqliteDocumentDatabase() = default;

PlatformResult<std::unique_ptr<SqliteDocumentDatabase>> SqliteDocumentDatabase::open(const QString& folder,
                                                                                     CommitClock clock) {
    // Every school's documents are in the file: only the owner may read it.
    if (!ensurePrivateFolder(folder))
        return PlatformError(errorCodes::unavailable, QStringLiteral("The folder %1 cannot be created").arg(folder));
    const QString filePath = QDir(folder).filePath(fileName);
    if (!ensurePrivateDatabaseFile(filePath))
        return PlatformError(errorCodes::unavailable,
                             QStringLiteral("The document store %1 cannot be made private").arg(filePath));
    auto connection = SqliteConnection::open(filePath);
    if (!connection) return connection.error();
    std::unique_ptr<SqliteDocumentDatabase> database(
        new SqliteDocumentDatabase(std::move(*connection), filePath, std::move(clock)));
    if (auto configured = database->configure(); !configured) return configured.error();
    if (auto prepared = database->prepareSchema(); !prepared) return prepared.error();
    return database;
}

PlatformResult<void> SqliteDocumentDatabase::configure() {
    const QByteArray busy = "PRAGMA busy_timeout = " + QByteArray::number(busyTimeoutMs);
    if (auto set = connection_->execute(busy.constData()); !set) return set;
    auto journal = connection_->statement("PRAGMA journal_mode = WAL");
    if (!journal) return journal.error();
    auto row = (*journal)->step();
    if (!row) return row.error();
    if (!*row || (*journal)->columnText(0).toLower() != QStringLiteral("wal"))
        return PlatformError(errorCodes::internal, QStringLiteral("The document store cannot use a write-ahead log"));
    // Every commit reaches the disk before it is reported.
    return connection_->execute("PRAGMA synchronous = FULL");
}

PlatformResult<void> SqliteDocumentDatabase::prepareSchema() {
    SqliteWriteTransaction transaction(*connection_);
    if (auto begun = transaction.begin(); !begun) return begun;
    auto exists =
        connection_->statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    if (!exists) return exists.error();
    auto found = (*exists)->step();
    if (!found) return found.error();
    if (!*found) {
        if (auto created = connection_->execute(schemaSql); !created) return created;
    } else {
        auto version = connection_->statement("SELECT version FROM schema_version");
        if (!version) return version.error();
        auto row = (*version)->step();
        if (!row) return row.error();
        const qint64 stored = *row ? (*version)->columnInteger(0) : 0;
        if (stored != schemaVersion)
            return PlatformError(errorCodes::failedPrecondition,
                                 QStringLiteral("The document store %1 has schema %2; this program reads schema %3")
                                     .arg(filePath_)
                                     .arg(stored)
                                     .arg(schemaVersion));
    }
    return transaction.commit();
}

void SqliteDocumentDatabase::setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) {
    rules_ = rules ? std::move(rules) : allowAll();
}

// ---- Reading --------------------------------------------------------------------------------------

PlatformResult<std::optional<StoredDocument>> SqliteDocumentDatabase::loadDocument(const DocumentKey& key) {
    auto select = connection_->statement("SELECT data, version FROM documents WHERE collection = ?1 AND id = ?2");
    if (!select) return select.error();
    (*select)->bindText(1, key.collectionPath);
    (*select)->bindText(2, key.id);
    auto row = (*select)->step();
    if (!row) return row.error();
    if (!*row) return std::optional<StoredDocument>();
    auto data = decodeDocument((*select)->columnBlob(0));
    if (!data) return unreadable(key);
    return std::optional<StoredDocument>(StoredDocument{key, std::move(*data), (*select)->columnInteger(1)});
}

PlatformResult<qint64> SqliteDocumentDatabase::loadVersion(const DocumentKey& key) {
    auto select = connection_->statement("SELECT version FROM documents WHERE collection = ?1 AND id = ?2");
    if (!select) return select.error();
    (*select)->bindText(1, key.collectionPath);
    (*select)->bindText(2, key.id);
    auto row = (*select)->step();
    if (!row) return row.error();
    return *row ? (*select)->columnInteger(0) : qint64{0};
}

PlatformResult<std::vector<StoredDocument>> SqliteDocumentDatabase::selectDocuments(const QString& collectionPath,
                                                                                    const SqlQuery& sql) {
    auto statement = connection_->prepare(sql.sql);
    if (!statement) return statement.error();
    bindAll(**statement, sql.bindings);
    std::vector<StoredDocument> documents;
    while (true) {
        auto row = (*statement)->step();
        if (!row) return row.error();
        if (!*row) return documents;
        DocumentKey key{collectionPath, (*statement)->columnText(0)};
        auto data = decodeDocument((*statement)->columnBlob(1));
        if (!data) return unreadable(key);
        documents.push_back(StoredDocument{std::move(key), std::move(*data), (*statement)->columnInteger(2)});
    }
}

// The index gives the exact result unless an ordered field holds a list or map somewhere: those sort
// after every other value by rules SQL does not know.
PlatformResult<bool> SqliteDocumentDatabase::canAnswerFromIndex(const QuerySpec& query) {
    if (!indexAnswers(query)) return false;
    for (const QString& field : orderedFields(query)) {
        const SqlQuery check = nonScalarValueCheck(query.collectionPath, field);
        auto statement = connection_->statement(check.sql);
        if (!statement) return statement.error();
        bindAll(**statement, check.bindings);
        auto row = (*statement)->step();
        if (!row) return row.error();
        if (*row) return false;
    }
    return true;
}

PlatformResult<std::vector<StoredDocument>> SqliteDocumentDatabase::queryDocuments(const QuerySpec& query) {
    SqliteReadTransaction snapshot(*connection_);
    auto exact = canAnswerFromIndex(query);
    if (!exact) return exact.error();
    if (*exact) return selectDocuments(query.collectionPath, exactQuerySql(query, false));
    auto candidates = selectDocuments(query.collectionPath, candidateQuerySql(query));
    if (!candidates) return candidates;
    return evaluateQuery(query, std::move(*candidates));
}

PlatformResult<std::optional<StoredDocument>> SqliteDocumentDatabase::readDocument(const CallerIdentity& caller,
                                                                                   const DocumentKey& key) {
    auto stored = loadDocument(key);
    if (!stored) return stored;
    const DocumentMap* data = stored->has_value() ? &(*stored)->data : nullptr;
    if (auto refused = checkAccess(*rules_, caller, DocumentAccess::get, key, data)) return *refused;
    restrictToVisible(*rules_, caller, *stored);
    return stored;
}

PlatformResult<std::vector<StoredDocument>> SqliteDocumentDatabase::readQuery(const CallerIdentity& caller,
                                                                              const QuerySpec& query) {
    auto documents = queryDocuments(query);
    if (!documents) return documents;
    if (auto refused = checkListAccess(*rules_, caller, query, *documents)) return *refused;
    restrictToVisible(*rules_, caller, *documents);
    return documents;
}

PlatformResult<std::vector<StoredDocument>> SqliteDocumentDatabase::readTarget(const CallerIdentity& caller,
                                                                               const ListenTarget& target) {
    if (target.query) return readQuery(caller, *target.query);
    auto document = readDocument(caller, target.document);
    if (!document) return document.error();
    if (!document->has_value()) return std::vector<StoredDocument>();
    return std::vector<StoredDocument>{**document};
}

PlatformResult<std::optional<StoredDocument>> SqliteDocumentDatabase::getDocument(const CallerIdentity& caller,
                                                                                  const DocumentKey& key) {
    return readDocument(caller, key);
}

PlatformResult<std::vector<StoredDocument>> SqliteDocumentDatabase::runQuery(const CallerIdentity& caller,
                                                                             const QuerySpec& query) {
    return readQuery(caller, query);
}

PlatformResult<qint64> SqliteDocumentDatabase::runCount(const CallerIdentity& caller, const QuerySpec& query) {
    if (!rules_->allowsAll()) {
        // The rules look at every document, so they have to be read.
        auto documents = readQuery(caller, query);
        if (!documents) return documents.error();
        return static_cast<qint64>(documents->size());
    }
    SqliteReadTransaction snapshot(*connection_);
    auto exact = canAnswerFromIndex(query);
    if (!exact) return exact.error();
    if (!*exact) {
        auto documents = queryDocuments(query);
        if (!documents) return documents.error();
        return static_cast<qint64>(documents->size());
    }
    const SqlQuery sql = exactQuerySql(query, true);
    auto statement = connection_->prepare(sql.sql);
    if (!statement) return statement.error();
    bindAll(**statement, sql.bindings);
    auto row = (*statement)->step();
    if (!row) return row.error();
    return *row ? (*statement)->columnInteger(0) : qint64{0};
}

// ---- Writing --------------------------------------------------------------------------------------

PlatformResult<qint64> SqliteDocumentDatabase::nextVersion() {
    auto bump =
        connection_->statement("UPDATE counters SET value = value + 1 WHERE name = 'last_version' RETURNING value");
    if (!bump) return bump.error();
    auto row = (*bump)->step();
    if (!row) return row.error();
    if (!*row)
        return PlatformError(errorCodes::internal, QStringLiteral("The document store has lost its version counter"));
    return (*bump)->columnInteger(0);
}

PlatformResult<void> SqliteDocumentDatabase::store(const std::vector<PlannedChange>& changes, qint64 version) {
    for (const auto& change : changes) {
        const auto before = change.before ? fieldIndexEntries(*change.before) : std::vector<FieldIndexEntry>();
        const auto after = change.after ? fieldIndexEntries(*change.after) : std::vector<FieldIndexEntry>();
        for (const auto& entry : before) {
            if (std::find(after.begin(), after.end(), entry) != after.end()) continue;
            auto remove = connection_->statement("DELETE FROM field_index WHERE collection = ?1 AND field = ?2 AND "
                                                 "rank = ?3 AND value = ?4 AND id = ?5");
            if (!remove) return remove.error();
            bindAll(**remove, {change.key.collectionPath, entry.field, qint64{entry.rank}, entry.value, change.key.id});
            if (auto done = (*remove)->run(); !done) return done;
        }
        for (const auto& entry : after) {
            if (std::find(before.begin(), before.end(), entry) != before.end()) continue;
            auto insert = connection_->statement(
                "INSERT OR REPLACE INTO field_index (collection, field, rank, value, id) VALUES (?1, ?2, ?3, ?4, ?5)");
            if (!insert) return insert.error();
            bindAll(**insert, {change.key.collectionPath, entry.field, qint64{entry.rank}, entry.value, change.key.id});
            if (auto done = (*insert)->run(); !done) return done;
        }
        if (change.after) {
            auto upsert = connection_->statement(
                "INSERT OR REPLACE INTO documents (collection, id, data, version) VALUES (?1, ?2, ?3, ?4)");
            if (!upsert) return upsert.error();
            bindAll(**upsert, {change.key.collectionPath, change.key.id, encodeDocument(*change.after), version});
            if (auto done = (*upsert)->run(); !done) return done;
        } else if (change.before) {
            auto remove = connection_->statement("DELETE FROM documents WHERE collection = ?1 AND id = ?2");
            if (!remove) return remove.error();
            bindAll(**remove, {change.key.collectionPath, change.key.id});
            if (auto done = (*remove)->run(); !done) return done;
        }
    }
    return {};
}

PlatformResult<void> SqliteDocumentDatabase::commit(const CallerIdentity& caller,
                                                    const std::vector<DocumentWrite>& writes,
                                                    const std::vector<ReadVersion>& reads) {
    SqliteWriteTransaction transaction(*connection_);
    if (auto begun = transaction.begin(); !begun) return begun;
    for (const auto& read : reads) {
        auto version = loadVersion(read.key);
        if (!version) return version.error();
        if (*version != read.version)
            return PlatformError(errorCodes::aborted,
                                 QStringLiteral("The document changed since it was read: ") + read.key.path());
    }
    auto changes = planCommit(
        writes,
        [this](const DocumentKey& key) -> PlatformResult<std::optional<DocumentMap>> {
            auto stored = loadDocument(key);
            if (!stored) return stored.error();
            return stored->has_value() ? std::optional<DocumentMap>(std::move((*stored)->data)) : std::nullopt;
        },
        *rules_, caller, clock_());
    if (!changes) return changes.error();
    if (changes->empty()) return transaction.commit();

    auto version = nextVersion();
    if (!version) return version.error();
    if (auto stored = store(*changes, *version); !stored) return stored;
    if (auto committed = transaction.commit(); !committed) return committed;

    QStringList touched;
    for (const auto& change : *changes)
        if (!touched.contains(change.key.collectionPath)) touched << change.key.collectionPath;
    listeners_.notifyChanged(touched);
    return {};
}

// ---- Live reads -----------------------------------------------------------------------------------

std::unique_ptr<BackendListener> SqliteDocumentDatabase::listen(const CallerIdentity& caller,
                                                                const ListenTarget& target,
                                                                BackendSnapshotCallback callback) {
    return listeners_.listen(caller, target, std::move(callback));
}

PlatformResult<qint64> SqliteDocumentDatabase::dataVersion() {
    auto pragma = connection_->statement("PRAGMA data_version");
    if (!pragma) return pragma.error();
    auto row = (*pragma)->step();
    if (!row) return row.error();
    return *row ? (*pragma)->columnInteger(0) : qint64{0};
}

void SqliteDocumentDatabase::setPolling(bool listening) {
    if (!listening) {
        changePoll_->stop();
        return;
    }
    // Changes before this moment reach the listeners through their first read.
    if (auto version = dataVersion()) seenDataVersion_ = *version;
    changePoll_->start();
}

void SqliteDocumentDatabase::pollForChanges() {
    // SQLite's data version moves when another connection (another process) commits to the file.
    auto version = dataVersion();
    if (!version || *version == seenDataVersion_) return;
    seenDataVersion_ = *version;
    listeners_.notifyAllChanged();
}

} // namespace morvik
