#include "document_database/postgres_document_database.h"

#include "document_database/access_check.h"
#include "document_database/document_reads_by_id.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_json.h"
#include "document_database/postgres_query_sql.h"
#include "document_database/postgres_schema.h"
#include "document_database/query_evaluator.h"

#include <QtCore/QHash>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace morvik {

namespace {

using Json = nlohmann::json;

// The tables of schema 1 (less its school index); postgres_query_sql.h gives the order keys and
// columns and the school's indexes.
const char* const documentTablesSql = R"sql(
CREATE TABLE IF NOT EXISTS morvik_schema (version integer NOT NULL);
CREATE SEQUENCE IF NOT EXISTS document_versions;
CREATE TABLE IF NOT EXISTS documents (
    collection_path text COLLATE "C" NOT NULL,
    id text COLLATE "C" NOT NULL,
    parent_path text COLLATE "C" NOT NULL,
    school_id text COLLATE "C",
    data jsonb NOT NULL,
    version bigint NOT NULL,
    update_time timestamptz NOT NULL DEFAULT transaction_timestamp(),
    PRIMARY KEY (collection_path, id)
);
CREATE INDEX IF NOT EXISTS documents_by_data ON documents USING gin (data jsonb_path_ops);
CREATE INDEX IF NOT EXISTS documents_by_parent ON documents (parent_path);
CREATE OR REPLACE FUNCTION notify_document_change() RETURNS trigger LANGUAGE plpgsql AS $body$
DECLARE
    changed record;
    path text;
BEGIN
    IF TG_OP = 'DELETE' THEN changed := OLD; ELSE changed := NEW; END IF;
    path := changed.collection_path || '/' || changed.id;
    -- A notification holds less than 8000 bytes: a longer path says only that something changed.
    IF octet_length(path) > 7000 THEN path := ''; END IF;
    PERFORM pg_notify(left('morvik ' || TG_TABLE_SCHEMA, 63), path);
    RETURN NULL;
END
$body$;
CREATE OR REPLACE TRIGGER documents_changed AFTER INSERT OR UPDATE OR DELETE ON documents
    FOR EACH ROW EXECUTE FUNCTION notify_document_change();
)sql";

// From schema 1 to 2: the school index gains the id. The order keys schema 2 made and schema 3 rewrote
// give way to the order columns of schema 4, which its step makes from either.
const char* const schoolIndexUpgradeSql =
    "DROP INDEX IF EXISTS documents_by_school;\n"
    "CREATE INDEX documents_by_school ON documents (school_id, collection_path, id);";

// The columns the table computes from each document as it is written, in one statement, so that an
// older table is rewritten once: the order columns, and the document's text as JSONB gives it, which
// every read of whole documents selects (turning JSONB into text as a page is read costs the server
// more than the rest of the read).
QByteArray storedColumnsSql() {
    return "ALTER TABLE documents\n    " + postgresOrderColumnClauses() +
           ",\n    ADD COLUMN IF NOT EXISTS data_text text GENERATED ALWAYS AS (data::text) STORED;\n";
}

// How many ids one statement of a read of several documents asks for.
constexpr qsizetype postgresIdsPerRead = 1000;

// The ids as the text of a PostgreSQL text array, each element quoted.
QByteArray postgresTextArray(QStringList::const_iterator first, QStringList::const_iterator last) {
    QByteArray array = "{";
    for (auto id = first; id != last; ++id) {
        if (id != first) array += ',';
        array += '"';
        for (const char byte : id->toUtf8()) {
            if (byte == '"' || byte == '\\') array += '\\';
            array += byte;
        }
        array += '"';
    }
    return array + '}';
}

PlatformError serverError(const PostgresError& error) {
    return error.toPlatformError();
}

// Runs work that changes nothing when it fails (a read, a transaction's first statement) once more when
// it found its connection lost: the first call after the server came back reaches the new server
// instead of failing on the connection the old one left behind.
template <class Work> auto againIfLost(const PostgresConnection& connection, Work work) {
    auto result = work();
    if (!result && connection.isLost()) result = work();
    return result;
}

// The path of the document a collection belongs to ("" for a top-level collection).
QString parentPathOf(const QString& collectionPath) {
    const qsizetype slash = collectionPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : collectionPath.left(slash);
}

// The school a document belongs to, as its data names it: a JSON string, or null.
QByteArray schoolJson(const DocumentMap& data) {
    const DocumentValue* school = data.find(QStringLiteral("schoolId"));
    if (!school || !school->isText()) return "null";
    return postgresJsonText(school->toText());
}

// The documents a commit writes, as the JSON rows of jsonb_to_recordset (collection path and id).
QByteArray keysJson(const std::vector<DocumentWrite>& writes) {
    QByteArray keys = "[";
    for (const auto& write : writes) {
        if (keys.size() > 1) keys += ',';
        keys +=
            "{\"c\":" + postgresJsonText(write.key.collectionPath) + ",\"i\":" + postgresJsonText(write.key.id) + '}';
    }
    return keys + ']';
}

// A document a commit leaves, as a JSON row of the upsert's jsonb_to_recordset.
QByteArray writtenRowJson(const DocumentKey& key, const DocumentMap& data) {
    return "{\"c\":" + postgresJsonText(key.collectionPath) + ",\"i\":" + postgresJsonText(key.id) +
           ",\"p\":" + postgresJsonText(parentPathOf(key.collectionPath)) + ",\"s\":" + schoolJson(data) +
           ",\"d\":" + encodePostgresDocument(data) + '}';
}

// Writes the rows of $1 (writtenRowJson) with the commit's version, which `version` gives.
QByteArray upsertSql(const QByteArray& version) {
    return "INSERT INTO documents (collection_path, id, parent_path, school_id, data, version, update_time) "
           "SELECT r.c, r.i, r.p, r.s, r.d, " +
           version +
           ", transaction_timestamp() FROM jsonb_to_recordset($1::jsonb) AS r(c text, i text, p text, s text, d "
           "jsonb) ON CONFLICT (collection_path, id) DO UPDATE SET school_id = excluded.school_id, data = "
           "excluded.data, version = excluded.version, update_time = excluded.update_time";
}

bool holdsSpecialValue(const DocumentMap& data) {
    return std::any_of(data.begin(), data.end(), [](const auto& entry) {
        return entry.value.isFieldValue() || (entry.value.isMap() && holdsSpecialValue(entry.value.toMap()));
    });
}

// Writes that leave the same documents whatever is stored: whole sets without special values (the
// commit's time and the stored values are what specials resolve against).
bool leaveTheSameWhateverIsStored(const std::vector<DocumentWrite>& writes) {
    return std::all_of(writes.begin(), writes.end(), [](const DocumentWrite& write) {
        return write.kind == DocumentWrite::Kind::set && !holdsSpecialValue(write.data);
    });
}

// The top-level fields a query's filters and orders look at.
QStringList fieldsLookedAt(const QuerySpec& query) {
    QStringList fields;
    const auto lookAt = [&fields](const QString& path) {
        const QString field = path.section(QLatin1Char('.'), 0, 0);
        if (path != documentIdFieldPath && !fields.contains(field)) fields << field;
    };
    for (const auto& filter : query.filters)
        lookAt(filter.field);
    for (const auto& order : query.orders)
        lookAt(order.field);
    return fields;
}

// The columns a statement selects for selectDocuments, and for selectByFieldsLookedAt.
const char* const postgresDocumentColumns = "id, data_text, version";
const char* const postgresFieldColumns = "id, data, version";

// The documents a statement selects of a collection, in the order of its rows.
PlatformResult<std::vector<StoredDocument>>
selectDocuments(PostgresConnection& connection, const QString& collectionPath, const PostgresStatement& statement) {
    auto rows =
        againIfLost(connection, [&] { return connection.run(statement.sql.constData(), statement.parameters); });
    if (!rows) return serverError(rows.error());
    std::vector<StoredDocument> documents;
    documents.reserve(static_cast<size_t>(rows->size()));
    for (int row = 0; row < rows->size(); ++row) {
        DocumentKey key{collectionPath, rows->text(row, 0)};
        auto data = decodePostgresDocument(rows->view(row, 1));
        if (!data) return unreadableStoredDocument(key);
        documents.push_back(StoredDocument{std::move(key), DocumentData(std::move(*data)), rows->integer(row, 2)});
    }
    return documents;
}

// A limited query that SQL cannot finish, in one snapshot of the store: the evaluator decides it on the
// fields it looks at alone, and only the documents it keeps are read whole. A page of a large collection
// costs a read of those fields instead of every document. `matching` selects postgresFieldColumns.
PlatformResult<std::vector<StoredDocument>> selectByFieldsLookedAt(PostgresConnection& connection,
                                                                   const QuerySpec& query, PostgresStatement matching) {
    QByteArray fields;
    for (const QString& field : fieldsLookedAt(query)) {
        const QByteArray name = matching.parameter(field.toUtf8());
        fields += (fields.isEmpty() ? "" : ", ") + name + "::text, data -> " + name + "::text";
    }
    // A field a document lacks is left out, not given as JSON null.
    matching.sql = "SELECT id, version, jsonb_strip_nulls(jsonb_build_object(" + fields + ")) FROM (" + matching.sql +
                   ") AS matching";
    if (auto begun = connection.runScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); !begun)
        return serverError(begun.error());
    auto selected = [&]() -> PlatformResult<std::vector<StoredDocument>> {
        auto rows = connection.run(matching.sql.constData(), matching.parameters);
        if (!rows) return serverError(rows.error());
        std::vector<StoredDocument> candidates;
        candidates.reserve(static_cast<size_t>(rows->size()));
        for (int row = 0; row < rows->size(); ++row) {
            DocumentKey key{query.collectionPath, rows->text(row, 0)};
            auto data = decodePostgresDocument(rows->view(row, 2));
            if (!data) return unreadableStoredDocument(key);
            candidates.push_back(StoredDocument{std::move(key), DocumentData(std::move(*data)), rows->integer(row, 1)});
        }
        std::vector<StoredDocument> kept = evaluateQuery(query, std::move(candidates));
        Json ids = Json::array();
        for (const auto& document : kept)
            ids.push_back(document.key.id.toStdString());
        // Each id found through the primary key, as a commit finds its documents (LATERAL ... LIMIT 1).
        auto whole = connection.run("SELECT d.id, d.data_text FROM jsonb_array_elements_text($2::jsonb) AS k(i) "
                                    "CROSS JOIN LATERAL (SELECT id, data_text FROM documents WHERE collection_path = "
                                    "$1::text AND id = k.i LIMIT 1) AS d",
                                    {query.collectionPath.toUtf8(), QByteArray::fromStdString(ids.dump())});
        if (!whole) return serverError(whole.error());
        QHash<QString, int> rowOf;
        for (int row = 0; row < whole->size(); ++row)
            rowOf.insert(whole->text(row, 0), row);
        for (auto& document : kept) {
            const auto found = rowOf.constFind(document.key.id);
            auto data = found == rowOf.cend() ? std::nullopt : decodePostgresDocument(whole->view(*found, 1));
            if (!data) return unreadableStoredDocument(document.key);
            document.data = DocumentData(std::move(*data));
        }
        return kept;
    }();
    // Read only: ending the snapshot either way changes nothing.
    (void)connection.runScript("COMMIT");
    return selected;
}

} // namespace

PostgresDocumentDatabase::PostgresDocumentDatabase(std::unique_ptr<PostgresConnection> connection,
                                                   const PostgresLogin& login, CommitClock clock,
                                                   PostgresFollowOptions following)
    : connection_(std::move(connection)), clock_(std::move(clock)), rules_(std::make_shared<AllowAllDocumentAccess>()),
      listeners_(
          [this](const CallerIdentity& caller, const ListenTarget& target) { return readTarget(caller, target); }),
      otherClients_(
          login, std::move(following),
          [this](const std::vector<PostgresConnection::Notification>& notifications) {
              takeNotifications(notifications);
          },
          // Listening (again): what changed while nothing listened reaches the live reads as they read again.
          [this] { listeners_.notifyAllChanged(); }) {}

PostgresDocumentDatabase::~PostgresDocumentDatabase() = default;

PlatformResult<std::unique_ptr<PostgresDocumentDatabase>>
PostgresDocumentDatabase::open(const QString& connectionInfo, CommitClock clock, PostgresFollowOptions following) {
    return open(PostgresLogin{connectionInfo, QString(), QString()}, std::move(clock), std::move(following));
}

PlatformResult<std::unique_ptr<PostgresDocumentDatabase>>
PostgresDocumentDatabase::open(const PostgresLogin& login, CommitClock clock, PostgresFollowOptions following) {
    auto connection = PostgresConnection::open(login);
    if (!connection) return serverError(connection.error());
    std::unique_ptr<PostgresDocumentDatabase> database(
        new PostgresDocumentDatabase(std::move(*connection), login, std::move(clock), std::move(following)));
    if (auto prepared = database->prepareSchema(); !prepared) return prepared.error();
    return database;
}

void PostgresDocumentDatabase::rollBack() {
    // A transaction that failed is over either way; a lost connection has none left.
    (void)connection_->runScript("ROLLBACK");
}

PlatformResult<void> PostgresDocumentDatabase::prepareSchema() {
    static const QByteArray createSql =
        documentTablesSql + (postgresOrderKeySql + storedColumnsSql() + postgresOrderIndexesSql());
    static const QByteArray toVersion4 =
        postgresDroppedOrderKeysSql() + postgresOrderKeySql + storedColumnsSql() + postgresOrderIndexesSql();
    // From schema 2 to 3 nothing of its own: the step to 4 makes the order columns from either.
    static const char* const upgrades[] = {schoolIndexUpgradeSql, nullptr, toVersion4.constData()};
    return preparePostgresSchema(*connection_, {"morvik_schema", createSql.constData(), schemaVersion,
                                                QStringLiteral("The document database"), upgrades});
}

PlatformResult<Timestamp> postgresServerTime(PostgresConnection& connection) {
    // now() is the time of the statement's transaction, as transaction_timestamp() stamps a commit.
    auto rows =
        againIfLost(connection, [&] { return connection.run("SELECT (extract(epoch FROM now()) * 1000000)::bigint"); });
    if (!rows) return serverError(rows.error());
    return Timestamp::fromMicrosSinceEpoch(rows->integer(0, 0));
}

PlatformResult<Timestamp> PostgresDocumentDatabase::serverTime() {
    std::lock_guard lock(mutex_);
    if (clock_) return clock_();
    return postgresServerTime(*connection_);
}

void PostgresDocumentDatabase::setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) {
    std::lock_guard lock(mutex_);
    rules_ = rules ? std::move(rules) : std::make_shared<AllowAllDocumentAccess>();
}

// ---- Reading --------------------------------------------------------------------------------------

PlatformResult<std::optional<StoredDocument>> PostgresDocumentDatabase::loadDocument(const DocumentKey& key) {
    auto rows = againIfLost(*connection_, [&] {
        return connection_->run(
            "SELECT data_text, version FROM documents WHERE collection_path = $1::text AND id = $2::text",
            {key.collectionPath.toUtf8(), key.id.toUtf8()});
    });
    if (!rows) return serverError(rows.error());
    if (rows->size() == 0) return std::optional<StoredDocument>();
    auto data = decodePostgresDocument(rows->view(0, 0));
    if (!data) return unreadableStoredDocument(key);
    return std::optional<StoredDocument>(StoredDocument{key, DocumentData(std::move(*data)), rows->integer(0, 1)});
}

PlatformResult<std::vector<DocumentRead>> PostgresDocumentDatabase::loadDocuments(const QString& collectionPath,
                                                                                  const QStringList& ids) {
    DocumentReadsById reads(collectionPath, ids);
    const QByteArray path = collectionPath.toUtf8();
    for (qsizetype first = 0; first < ids.size(); first += postgresIdsPerRead) {
        const qsizetype last = std::min(first + postgresIdsPerRead, ids.size());
        const QByteArray array = postgresTextArray(ids.cbegin() + first, ids.cbegin() + last);
        auto rows = againIfLost(*connection_, [&] {
            return connection_->run("SELECT id, data_text, version FROM documents "
                                    "WHERE collection_path = $1::text AND id = ANY($2::text[])",
                                    {path, array});
        });
        if (!rows) return serverError(rows.error());
        for (int row = 0; row < rows->size(); ++row) {
            auto data = decodePostgresDocument(rows->view(row, 1));
            reads.found(rows->text(row, 0), data ? std::optional(DocumentData(std::move(*data))) : std::nullopt,
                        rows->integer(row, 2));
        }
    }
    return reads.take();
}

PlatformResult<std::vector<StoredDocument>> PostgresDocumentDatabase::queryDocuments(const QuerySpec& query) {
    const PostgresQuerySql ordered = postgresQuerySql(query, PostgresQueryForm::documents, postgresDocumentColumns);
    if (ordered.answered) {
        auto documents = selectDocuments(*connection_, query.collectionPath, ordered.statement);
        if (!documents) return documents;
        const auto unordered = [&](const StoredDocument& document) {
            return holdsValueSqlCannotOrder(query, document);
        };
        if (std::none_of(documents->begin(), documents->end(), unordered)) return documents;
        // SQL ordered a list or map by its type alone. The cursor still kept the right documents, so
        // without a limit only their order is the evaluator's; with one, the page may hold others.
        if (!query.limit) return evaluateQuery(query, std::move(*documents));
    }
    if (query.limit) {
        const PostgresQuerySql candidates =
            postgresQuerySql(query, PostgresQueryForm::candidates, postgresFieldColumns);
        return againIfLost(*connection_,
                           [&] { return selectByFieldsLookedAt(*connection_, query, candidates.statement); });
    }
    const PostgresQuerySql candidates = postgresQuerySql(query, PostgresQueryForm::candidates, postgresDocumentColumns);
    auto documents = selectDocuments(*connection_, query.collectionPath, candidates.statement);
    if (!documents) return documents;
    return evaluateQuery(query, std::move(*documents));
}

PlatformResult<std::optional<StoredDocument>> PostgresDocumentDatabase::readDocument(const CallerIdentity& caller,
                                                                                     const DocumentKey& key) {
    auto stored = loadDocument(key);
    if (!stored) return stored;
    return allowedRead(*rules_, caller, key, std::move(*stored));
}

PlatformResult<std::vector<StoredDocument>> PostgresDocumentDatabase::readQuery(const CallerIdentity& caller,
                                                                                const QuerySpec& query) {
    auto documents = queryDocuments(query);
    if (!documents) return documents;
    if (auto refused = checkListAccess(*rules_, caller, query, *documents)) return *refused;
    restrictToVisible(*rules_, caller, *documents);
    return documents;
}

PlatformResult<std::vector<StoredDocument>> PostgresDocumentDatabase::readTarget(const CallerIdentity& caller,
                                                                                 const ListenTarget& target) {
    std::lock_guard lock(mutex_);
    if (target.query) return readQuery(caller, *target.query);
    auto document = readDocument(caller, target.document);
    if (!document) return document.error();
    if (!document->has_value()) return std::vector<StoredDocument>();
    return std::vector<StoredDocument>{**document};
}

PlatformResult<std::optional<StoredDocument>> PostgresDocumentDatabase::getDocument(const CallerIdentity& caller,
                                                                                    const DocumentKey& key) {
    std::lock_guard lock(mutex_);
    return readDocument(caller, key);
}

PlatformResult<std::vector<DocumentRead>> PostgresDocumentDatabase::getDocuments(const CallerIdentity& caller,
                                                                                 const QString& collectionPath,
                                                                                 const QStringList& ids) {
    std::lock_guard lock(mutex_);
    auto reads = loadDocuments(collectionPath, ids);
    if (reads) allowReads(*rules_, caller, collectionPath, ids, *reads);
    return reads;
}

PlatformResult<std::vector<StoredDocument>> PostgresDocumentDatabase::runQuery(const CallerIdentity& caller,
                                                                               const QuerySpec& query) {
    std::lock_guard lock(mutex_);
    return readQuery(caller, query);
}

PlatformResult<qint64> PostgresDocumentDatabase::runCount(const CallerIdentity& caller, const QuerySpec& query) {
    std::lock_guard lock(mutex_);
    if (!rules_->allowsAll()) {
        // The rules look at every document, so they have to be read.
        auto documents = readQuery(caller, query);
        if (!documents) return documents.error();
        return static_cast<qint64>(documents->size());
    }
    const PostgresQuerySql counted = postgresQuerySql(query, PostgresQueryForm::count);
    if (!counted.answered) {
        auto documents = queryDocuments(query);
        if (!documents) return documents.error();
        return static_cast<qint64>(documents->size());
    }
    const PostgresStatement& statement = counted.statement;
    auto rows =
        againIfLost(*connection_, [&] { return connection_->run(statement.sql.constData(), statement.parameters); });
    if (!rows) return serverError(rows.error());
    return rows->integer(0, 0);
}

// ---- Writing --------------------------------------------------------------------------------------

PlatformResult<QStringList> PostgresDocumentDatabase::tryCommit(const CallerIdentity& caller,
                                                                const std::vector<DocumentWrite>& writes,
                                                                const std::vector<ReadVersion>& reads,
                                                                bool& conflicted) {
    auto failed = [&](const PostgresError& error) -> PlatformError {
        conflicted = error.isConflict();
        return serverError(error);
    };
    if (reads.empty() && rules_->allowsAll() && leaveTheSameWhateverIsStored(writes))
        return commitAtOnce(writes, conflicted);
    // Serialisable: a concurrent transaction that changes what this one read makes one of them fail
    // with a conflict instead of both going through. Its start, the version the commit's documents get
    // and its time, the versions of what the caller read and the documents it writes, in one round trip.
    std::vector<PostgresConnection::Call> opening{
        {"BEGIN ISOLATION LEVEL SERIALIZABLE", {}},
        {"SELECT nextval('document_versions'), (extract(epoch FROM transaction_timestamp()) * 1000000)::bigint", {}}};
    for (const auto& read : reads)
        opening.push_back({"SELECT version FROM documents WHERE collection_path = $1::text AND id = $2::text",
                           {read.key.collectionPath.toUtf8(), read.key.id.toUtf8()}});
    // Statements that look documents up by a list of keys join the list to a LATERAL subquery that finds
    // one key's row: LIMIT 1 keeps the subquery from being merged into the join, so that each key is found
    // through the primary key whatever the statement's cached plan assumed of the table's size (a plan
    // made while the table was small would otherwise scan the whole table on every commit).
    opening.push_back({"SELECT k.c, k.i, d.data_text FROM jsonb_to_recordset($1::jsonb) AS k(c text, i text) "
                       "CROSS JOIN LATERAL (SELECT data_text FROM documents WHERE collection_path = k.c AND id = k.i "
                       "LIMIT 1) AS d",
                       {keysJson(writes)}});
    auto opened = againIfLost(*connection_, [&] { return connection_->runTogether(opening); });
    if (!opened) return failed(opened.error());
    const PostgresRows& stamp = (*opened)[1];
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const PostgresRows& rows = (*opened)[i + 2];
        const qint64 version = rows.size() ? rows.integer(0, 0) : 0;
        if (version != reads[i].version)
            return PlatformError(errorCodes::aborted,
                                 QStringLiteral("The document changed since it was read: ") + reads[i].key.path());
    }
    const Timestamp commitTime = clock_ ? clock_() : Timestamp::fromMicrosSinceEpoch(stamp.integer(0, 1));
    const PostgresRows& stored = opened->back();
    QHash<DocumentKey, QByteArray> storedData;
    for (int row = 0; row < stored.size(); ++row)
        storedData.insert(DocumentKey{stored.text(row, 0), stored.text(row, 1)}, stored.bytes(row, 2));
    auto changes = planCommit(
        writes,
        [&storedData](const DocumentKey& key) -> PlatformResult<std::optional<DocumentMap>> {
            const auto found = storedData.constFind(key);
            if (found == storedData.cend()) return std::optional<DocumentMap>();
            auto data = decodePostgresDocument(*found);
            if (!data) return unreadableStoredDocument(key);
            return std::optional<DocumentMap>(std::move(*data));
        },
        *rules_, caller, commitTime);
    if (!changes) return changes.error();
    QStringList touched;
    if (changes->empty()) {
        if (auto committed = connection_->runScript("COMMIT"); !committed) return failed(committed.error());
        return touched;
    }
    // The documents written and those removed, each kind in one statement.
    QByteArray written = "[";
    QByteArray removed = "[";
    for (const auto& change : *changes) {
        if (change.after) {
            if (written.size() > 1) written += ',';
            written += writtenRowJson(change.key, *change.after);
        } else if (change.before) {
            if (removed.size() > 1) removed += ',';
            removed += "{\"c\":" + postgresJsonText(change.key.collectionPath) +
                       ",\"i\":" + postgresJsonText(change.key.id) + '}';
        }
        if (!touched.contains(change.key.collectionPath)) touched << change.key.collectionPath;
    }
    // The writes and the commit, in one round trip.
    static const QByteArray stampedUpsert = upsertSql("$2::bigint");
    std::vector<PostgresConnection::Call> closing;
    if (written.size() > 1) closing.push_back({stampedUpsert.constData(), {written + ']', stamp.bytes(0, 0)}});
    if (removed.size() > 1)
        closing.push_back({"DELETE FROM documents AS d USING jsonb_to_recordset($1::jsonb) AS k(c text, i text) "
                           "CROSS JOIN LATERAL (SELECT ctid AS place FROM documents WHERE collection_path = k.c AND "
                           "id = k.i LIMIT 1) AS found WHERE d.ctid = found.place",
                           {removed + ']'}});
    closing.push_back({"COMMIT", {}});
    if (auto committed = connection_->runTogether(closing); !committed) return failed(committed.error());
    return touched;
}

PlatformResult<QStringList> PostgresDocumentDatabase::commitAtOnce(const std::vector<DocumentWrite>& writes,
                                                                   bool& conflicted) {
    // Each document as its last write leaves it.
    QHash<DocumentKey, const DocumentMap*> lastWrite;
    std::vector<DocumentKey> order;
    for (const auto& write : writes) {
        if (!lastWrite.contains(write.key)) order.push_back(write.key);
        lastWrite.insert(write.key, &write.data);
    }
    QByteArray written = "[";
    QStringList touched;
    for (const DocumentKey& key : order) {
        if (written.size() > 1) written += ',';
        written += writtenRowJson(key, *lastWrite.value(key));
        if (!touched.contains(key.collectionPath)) touched << key.collectionPath;
    }
    // The version is drawn in the write itself, so the transaction goes in one round trip. A set
    // leaves the same whether it ran once or twice, so it is sent again when the connection was lost.
    static const QByteArray versionedUpsert = upsertSql("(SELECT nextval('document_versions'))");
    const std::vector<PostgresConnection::Call> transaction{
        {"BEGIN ISOLATION LEVEL SERIALIZABLE", {}}, {versionedUpsert.constData(), {written + ']'}}, {"COMMIT", {}}};
    auto committed = againIfLost(*connection_, [&] { return connection_->runTogether(transaction); });
    if (!committed) {
        conflicted = committed.error().isConflict();
        return serverError(committed.error());
    }
    return touched;
}

PlatformResult<void> PostgresDocumentDatabase::commit(const CallerIdentity& caller,
                                                      const std::vector<DocumentWrite>& writes,
                                                      const std::vector<ReadVersion>& reads) {
    std::lock_guard lock(mutex_);
    // A commit that read nothing has no stale reads: after a conflict it is planned again from what is
    // stored then. One that read documents hands the conflict to its transaction, which runs again.
    const int attempts = reads.empty() ? maxConflictRetries : 1;
    for (int attempt = 1;; ++attempt) {
        bool conflicted = false;
        auto touched = tryCommit(caller, writes, reads, conflicted);
        if (touched) {
            listeners_.notifyChanged(*touched);
            return {};
        }
        rollBack();
        if (!conflicted || attempt >= attempts) return touched.error();
    }
}

// ---- Live reads -----------------------------------------------------------------------------------

std::unique_ptr<BackendListener> PostgresDocumentDatabase::listen(const CallerIdentity& caller,
                                                                  const ListenTarget& target,
                                                                  BackendSnapshotCallback callback) {
    otherClients_.start();
    return listeners_.listen(caller, target, std::move(callback));
}

void PostgresDocumentDatabase::takeNotifications(const std::vector<PostgresConnection::Notification>& notifications) {
    std::lock_guard lock(mutex_);
    const int ownProcess = connection_->serverProcess();
    QStringList changed;
    for (const auto& notification : notifications) {
        // This client's own commits have told its live reads already.
        if (notification.sender == ownProcess) continue;
        const qsizetype slash = notification.payload.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            listeners_.notifyAllChanged();
            return;
        }
        const QString collection = notification.payload.left(slash);
        if (!changed.contains(collection)) changed << collection;
    }
    if (!changed.isEmpty()) listeners_.notifyChanged(changed);
}

} // namespace morvik
