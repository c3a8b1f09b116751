#include "document_database/sqlite_document_database.h"

#include "document_database/access_check.h"
#include "document_database/document_codec.h"
#include "document_database/document_reads_by_id.h"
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

// Values past the statement's last parameter are for other statements of the same bindings.
void bindAll(SqliteStatement& statement, const std::vector<SqlValue>& values) {
    const size_t count = std::min(values.size(), static_cast<size_t>(statement.parameterCount()));
    for (size_t i = 0; i < count; ++i)
        bind(statement, static_cast<int>(i + 1), values[i]);
}

// The ids of one result as strings that share one allocation: each holds a reference to it, as copies
// of one string do, so a page's ids cost one allocation rather than one each. Every id is followed by
// a NUL in the block, as a string's characters are. An id that is not plain ASCII is made on its own.
class ResultIdTexts {
public:
    explicit ResultIdTexts(size_t expected) : expected_(static_cast<qsizetype>(std::max<size_t>(expected, 1))) {}

    QString make(QByteArrayView utf8) {
        const qsizetype size = utf8.size();
        if (room_ - used_ < size + 1) startBlock(size);
        char16_t* characters = block_.data() + used_;
        for (qsizetype i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte >= 0x80) return QString::fromUtf8(utf8);
            characters[i] = byte;
        }
        characters[size] = u'\0';
        used_ += size + 1;
        // A copy of the block's pointer holds one more reference to it.
        QStringPrivate id(block_);
        id.ptr = characters;
        id.size = size;
        return QString(std::move(id));
    }

private:
    void startBlock(qsizetype size) {
        // Room for the ids still expected if they are about as long as this one, within bounds.
        constexpr qsizetype leastRoom = 256;
        constexpr qsizetype mostRoom = 16384;
        room_ = std::max({size + 1, leastRoom, std::min((size + 1) * expected_, mostRoom)});
        block_ = QStringPrivate(QTypedArrayData<char16_t>::allocate(room_));
        Q_CHECK_PTR(block_.data());
        used_ = 0;
    }

    qsizetype expected_;
    QStringPrivate block_;
    qsizetype room_ = 0;
    qsizetype used_ = 0;
};

// The data of a stored document's bytes, or none when they are not a document. Bytes decoded later
// are checked now, so that a document that cannot be read is reported by the read that found it.
std::optional<DocumentData> storedData(QByteArrayView bytes, SqliteDocumentDatabase::Decoding decoding) {
    if (decoding == SqliteDocumentDatabase::Decoding::onFirstUse) {
        if (!isWholeDocument(bytes)) return std::nullopt;
        return DocumentData::decodedOnFirstUse(bytes, &decodeWholeDocument);
    }
    auto data = decodeDocument(bytes);
    if (!data) return std::nullopt;
    return DocumentData(std::move(*data));
}

// How many ids one statement of a read of several documents asks for.
constexpr qsizetype sqliteIdsPerRead = 200;

// The statement that reads up to sqliteIdsPerRead documents of a collection (?1) by id (?2 onwards).
QByteArray sqliteReadByIdsSql() {
    QByteArray sql = "SELECT id, data, version FROM documents WHERE collection = ?1 AND id IN (";
    for (qsizetype slot = 0; slot < sqliteIdsPerRead; ++slot)
        sql += (slot == 0 ? "?" : ", ?") + QByteArray::number(slot + 2);
    return sql + ")";
}

const char* const sqliteDocumentSchemaSql = R"sql(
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

// Schema 2 indexes only the fields queries use, declared on first use, and pairs of fields.
const char* const indexDeclarationsSql = R"sql(
CREATE TABLE indexed_fields (
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    PRIMARY KEY (collection, field)
) WITHOUT ROWID;
CREATE TABLE indexed_pairs (
    collection TEXT NOT NULL,
    equal_field TEXT NOT NULL,
    order_field TEXT NOT NULL,
    PRIMARY KEY (collection, equal_field, order_field)
) WITHOUT ROWID;
CREATE TABLE pair_index (
    collection TEXT NOT NULL,
    equal_field TEXT NOT NULL,
    equal_rank INTEGER NOT NULL,
    equal_value NOT NULL,
    order_field TEXT NOT NULL,
    order_rank INTEGER NOT NULL,
    order_value NOT NULL,
    id TEXT NOT NULL,
    PRIMARY KEY (collection, equal_field, equal_rank, equal_value, order_field, order_rank, order_value, id)
) WITHOUT ROWID;
INSERT INTO counters (name, value) VALUES ('index_generation', 0);
INSERT INTO indexed_fields (collection, field) SELECT DISTINCT collection, field FROM field_index;
UPDATE schema_version SET version = 2;
)sql";

// Schema 3 gives each document an integer key, which the index rows carry: a query reads its index
// rows in order and finds each document by that integer, not by a second search on its text key.
// The integer stays with the document for as long as it exists (an update keeps it).
const char* const documentKeysSql = R"sql(
ALTER TABLE documents RENAME TO documents_of_schema_2;
ALTER TABLE field_index RENAME TO field_index_of_schema_2;
ALTER TABLE pair_index RENAME TO pair_index_of_schema_2;
DROP INDEX field_index_by_document;
CREATE TABLE documents (
    doc INTEGER PRIMARY KEY,
    collection TEXT NOT NULL,
    id TEXT NOT NULL,
    data BLOB NOT NULL,
    version INTEGER NOT NULL,
    UNIQUE (collection, id)
);
CREATE TABLE field_index (
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    rank INTEGER NOT NULL,
    value NOT NULL,
    id TEXT NOT NULL,
    doc INTEGER NOT NULL,
    PRIMARY KEY (collection, field, rank, value, id)
) WITHOUT ROWID;
CREATE INDEX field_index_by_document ON field_index (doc, field);
CREATE TABLE pair_index (
    collection TEXT NOT NULL,
    equal_field TEXT NOT NULL,
    equal_rank INTEGER NOT NULL,
    equal_value NOT NULL,
    order_field TEXT NOT NULL,
    order_rank INTEGER NOT NULL,
    order_value NOT NULL,
    id TEXT NOT NULL,
    doc INTEGER NOT NULL,
    PRIMARY KEY (collection, equal_field, equal_rank, equal_value, order_field, order_rank, order_value, id)
) WITHOUT ROWID;
INSERT INTO documents (collection, id, data, version)
    SELECT collection, id, data, version FROM documents_of_schema_2 ORDER BY collection, id;
INSERT INTO field_index (collection, field, rank, value, id, doc)
    SELECT f.collection, f.field, f.rank, f.value, f.id, d.doc FROM field_index_of_schema_2 AS f
    JOIN documents AS d ON d.collection = f.collection AND d.id = f.id;
INSERT INTO pair_index (collection, equal_field, equal_rank, equal_value, order_field, order_rank, order_value, id, doc)
    SELECT p.collection, p.equal_field, p.equal_rank, p.equal_value, p.order_field, p.order_rank, p.order_value,
        p.id, d.doc FROM pair_index_of_schema_2 AS p
    JOIN documents AS d ON d.collection = p.collection AND d.id = p.id;
DROP TABLE documents_of_schema_2;
DROP TABLE field_index_of_schema_2;
DROP TABLE pair_index_of_schema_2;
UPDATE schema_version SET version = 3;
)sql";

// Schema 4 numbers the declared indexes: their rows carry that integer in place of the collection's
// path and the field names, so rows and their B-tree keys are short.
const char* const indexKeysSql = R"sql(
ALTER TABLE indexed_fields RENAME TO indexed_fields_of_schema_3;
ALTER TABLE indexed_pairs RENAME TO indexed_pairs_of_schema_3;
ALTER TABLE field_index RENAME TO field_index_of_schema_3;
ALTER TABLE pair_index RENAME TO pair_index_of_schema_3;
DROP INDEX field_index_by_document;
CREATE TABLE indexed_fields (
    index_key INTEGER PRIMARY KEY,
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    UNIQUE (collection, field)
);
CREATE TABLE indexed_pairs (
    index_key INTEGER PRIMARY KEY,
    collection TEXT NOT NULL,
    equal_field TEXT NOT NULL,
    order_field TEXT NOT NULL,
    UNIQUE (collection, equal_field, order_field)
);
CREATE TABLE field_index (
    index_key INTEGER NOT NULL,
    rank INTEGER NOT NULL,
    value NOT NULL,
    id TEXT NOT NULL,
    doc INTEGER NOT NULL,
    PRIMARY KEY (index_key, rank, value, id)
) WITHOUT ROWID;
CREATE INDEX field_index_by_document ON field_index (doc, index_key);
CREATE TABLE pair_index (
    index_key INTEGER NOT NULL,
    equal_rank INTEGER NOT NULL,
    equal_value NOT NULL,
    order_rank INTEGER NOT NULL,
    order_value NOT NULL,
    id TEXT NOT NULL,
    doc INTEGER NOT NULL,
    PRIMARY KEY (index_key, equal_rank, equal_value, order_rank, order_value, id)
) WITHOUT ROWID;
INSERT INTO indexed_fields (collection, field)
    SELECT collection, field FROM indexed_fields_of_schema_3 ORDER BY collection, field;
INSERT INTO indexed_pairs (collection, equal_field, order_field)
    SELECT collection, equal_field, order_field FROM indexed_pairs_of_schema_3 ORDER BY collection, equal_field, order_field;
INSERT INTO field_index (index_key, rank, value, id, doc)
    SELECT k.index_key, f.rank, f.value, f.id, f.doc FROM field_index_of_schema_3 AS f
    JOIN indexed_fields AS k ON k.collection = f.collection AND k.field = f.field;
INSERT INTO pair_index (index_key, equal_rank, equal_value, order_rank, order_value, id, doc)
    SELECT k.index_key, p.equal_rank, p.equal_value, p.order_rank, p.order_value, p.id, p.doc
    FROM pair_index_of_schema_3 AS p
    JOIN indexed_pairs AS k ON k.collection = p.collection AND k.equal_field = p.equal_field
        AND k.order_field = p.order_field;
DROP TABLE indexed_fields_of_schema_3;
DROP TABLE indexed_pairs_of_schema_3;
DROP TABLE field_index_of_schema_3;
DROP TABLE pair_index_of_schema_3;
UPDATE schema_version SET version = 4;
)sql";

void bindIndexValue(SqliteStatement& statement, int index, const IndexValue& value) {
    statement.bindInteger(index, value.rank);
    bind(statement, index + 1, value.value);
}

void bindIndexEntry(SqliteStatement& statement, const FieldIndexEntry& entry, const QByteArray& id) {
    statement.bindInteger(1, entry.index);
    bindIndexValue(statement, 2, entry.value);
    statement.bindBorrowedUtf8(4, id);
}

void bindIndexEntry(SqliteStatement& statement, const PairIndexEntry& entry, const QByteArray& id) {
    statement.bindInteger(1, entry.index);
    bindIndexValue(statement, 2, entry.equal);
    bindIndexValue(statement, 4, entry.order);
    statement.bindBorrowedUtf8(6, id);
}

// The statements of one index's rows; the document's integer key is the insert's last parameter. A
// write removes the rows the document no longer has before it inserts the new ones, so an insert
// never meets its row: a plain insert needs no statement journal, as a replacing one would.
struct IndexRowStatements {
    const char* remove;
    const char* insert;
    int docParameter;
};

const IndexRowStatements fieldIndexRows{
    "DELETE FROM field_index WHERE index_key = ?1 AND rank = ?2 AND value = ?3 AND id = ?4",
    "INSERT INTO field_index (index_key, rank, value, id, doc) VALUES (?1, ?2, ?3, ?4, ?5)", 5};
const IndexRowStatements pairIndexRows{
    "DELETE FROM pair_index WHERE index_key = ?1 AND equal_rank = ?2 AND equal_value = ?3 AND order_rank = ?4 AND "
    "order_value = ?5 AND id = ?6",
    "INSERT INTO pair_index (index_key, equal_rank, equal_value, order_rank, order_value, id, doc) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    7};

template <class Entry> bool holds(const std::vector<Entry>& entries, const Entry& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

PlatformResult<void> insertIndexEntry(SqliteConnection& connection, const IndexRowStatements& rows, const auto& entry,
                                      const QByteArray& id, qint64 doc) {
    auto insert = connection.statement(rows.insert);
    if (!insert) return insert.error();
    bindIndexEntry(**insert, entry, id);
    (*insert)->bindInteger(rows.docParameter, doc);
    return (*insert)->run();
}

// Brings a document's rows of one index from the entries it had to those it has: the entries both hold
// stay as they are.
template <class Entry>
PlatformResult<void> updateIndexRows(SqliteConnection& connection, const IndexRowStatements& rows, const QByteArray& id,
                                     qint64 doc, const std::vector<Entry>& before, const std::vector<Entry>& after) {
    for (const auto& entry : before) {
        if (holds(after, entry)) continue;
        auto remove = connection.statement(rows.remove);
        if (!remove) return remove.error();
        bindIndexEntry(**remove, entry, id);
        if (auto done = (*remove)->run(); !done) return done;
    }
    for (const auto& entry : after) {
        if (holds(before, entry)) continue;
        if (auto done = insertIndexEntry(connection, rows, entry, id, doc); !done) return done;
    }
    return {};
}

const DeclaredIndexes noIndexes;

} // namespace

SqliteDocumentDatabase::SqliteDocumentDatabase(std::unique_ptr<SqliteConnection> connection, QString filePath,
                                               CommitClock clock)
    : connection_(std::move(connection)), filePath_(std::move(filePath)), clock_(std::move(clock)),
      rules_(std::make_shared<AllowAllDocumentAccess>()),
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
    auto found = storedSchema();
    if (!found) return found.error();
    qint64 stored = found->value_or(0);
    if (!*found) {
        if (auto created = connection_->execute(sqliteDocumentSchemaSql); !created) return created;
        stored = 1;
    }
    // A new store is made as the first schema was and upgraded like any other: one way to every table.
    // Schema 1 indexed every field: those stay indexed, so nothing has to be read again.
    if (stored == 1) {
        if (auto upgraded = connection_->execute(indexDeclarationsSql); !upgraded) return upgraded;
        stored = 2;
    }
    if (stored == 2) {
        if (auto upgraded = connection_->execute(documentKeysSql); !upgraded) return upgraded;
        stored = 3;
    }
    if (stored == 3) {
        if (auto upgraded = connection_->execute(indexKeysSql); !upgraded) return upgraded;
        stored = 4;
    }
    if (stored != schemaVersion)
        return PlatformError(errorCodes::failedPrecondition,
                             QStringLiteral("The document store %1 has schema %2; this program reads schema %3")
                                 .arg(filePath_)
                                 .arg(stored)
                                 .arg(schemaVersion));
    return transaction.commit();
}

// The statements are done before the schema changes: a table in use by a read cannot be dropped.
PlatformResult<std::optional<qint64>> SqliteDocumentDatabase::storedSchema() {
    {
        auto exists =
            connection_->statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
        if (!exists) return exists.error();
        auto found = (*exists)->step();
        if (!found) return found.error();
        if (!*found) return std::optional<qint64>();
    }
    auto version = connection_->statement("SELECT version FROM schema_version");
    if (!version) return version.error();
    auto row = (*version)->step();
    if (!row) return row.error();
    return std::optional<qint64>(*row ? (*version)->columnInteger(0) : 0);
}

PlatformResult<Timestamp> SqliteDocumentDatabase::serverTime() {
    return clock_();
}

void SqliteDocumentDatabase::setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) {
    rules_ = rules ? std::move(rules) : std::make_shared<AllowAllDocumentAccess>();
}

// ---- Reading --------------------------------------------------------------------------------------

SqliteDocumentDatabase::Decoding SqliteDocumentDatabase::readDecoding() const {
    // Rules that look at documents read each one at once.
    return rules_->allowsAll() ? Decoding::onFirstUse : Decoding::now;
}

PlatformResult<std::optional<StoredDocument>> SqliteDocumentDatabase::loadDocument(const DocumentKey& key,
                                                                                   Decoding decoding, qint64* doc) {
    auto select = connection_->statement("SELECT data, version, doc FROM documents WHERE collection = ?1 AND id = ?2");
    if (!select) return select.error();
    (*select)->bindText(1, key.collectionPath);
    (*select)->bindText(2, key.id);
    auto row = (*select)->step();
    if (!row) return row.error();
    if (!*row) return std::optional<StoredDocument>();
    auto data = storedData((*select)->columnBytes(0), decoding);
    if (!data) return unreadableStoredDocument(key);
    if (doc) *doc = (*select)->columnInteger(2);
    return std::optional<StoredDocument>(StoredDocument{key, std::move(*data), (*select)->columnInteger(1)});
}

PlatformResult<std::vector<DocumentRead>>
SqliteDocumentDatabase::loadDocuments(const QString& collectionPath, const QStringList& ids, Decoding decoding) {
    static const QByteArray sql = sqliteReadByIdsSql();
    DocumentReadsById reads(collectionPath, ids);
    // The statements of one read read one committed state.
    std::optional<SqliteReadTransaction> oneState;
    if (ids.size() > sqliteIdsPerRead) oneState.emplace(*connection_);
    for (qsizetype first = 0; first < ids.size(); first += sqliteIdsPerRead) {
        auto select = connection_->statement(sql);
        if (!select) return select.error();
        (*select)->bindText(1, collectionPath);
        // A short last part asks for its last id again, so that one statement serves every part.
        for (qsizetype slot = 0; slot < sqliteIdsPerRead; ++slot)
            (*select)->bindText(static_cast<int>(slot + 2), ids[std::min(first + slot, ids.size() - 1)]);
        while (true) {
            auto row = (*select)->step();
            if (!row) return row.error();
            if (!*row) break;
            reads.found(QString::fromUtf8((*select)->columnBytes(0)), storedData((*select)->columnBytes(1), decoding),
                        (*select)->columnInteger(2));
        }
    }
    return reads.take();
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

PlatformResult<std::optional<std::vector<StoredDocument>>>
SqliteDocumentDatabase::selectDocuments(const QString& collectionPath, const SqlQuery& sql, Decoding decoding,
                                        size_t expected) {
    // A top-level collection (one of the few the program names) has a lasting path: the keys of its
    // documents share it without counting references.
    const QString path = collectionPath.contains(QLatin1Char('/')) ? collectionPath : lastingText(collectionPath);
    std::vector<StoredDocument> documents;
    documents.reserve(expected);
    ResultIdTexts ids(expected);
    // Results of one connection are mostly alike: the texts of the last one are compared first.
    decoder_.startResult();
    // The stored forms of documents decoded later.
    DocumentData::StoredForms forms(decoding == Decoding::onFirstUse ? resultDecoding() : DocumentData::Decode(),
                                    decoding == Decoding::onFirstUse ? expected : 0);
    const auto full = [&] { return sql.limit && static_cast<qint64>(documents.size()) >= *sql.limit; };
    // The statements of one result read one committed state.
    std::optional<SqliteReadTransaction> oneState;
    if (!sql.followingSql.empty()) oneState.emplace(*connection_);
    const int firstRank = 3;
    for (size_t part = 0; part <= sql.followingSql.size() && !full(); ++part) {
        auto statement = connection_->statement(part == 0 ? sql.sql : sql.followingSql[part - 1]);
        if (!statement) return statement.error();
        bindAll(**statement, sql.bindings);
        while (!full()) {
            auto row = (*statement)->step();
            if (!row) return row.error();
            if (!*row) break;
            for (int column = firstRank; column < firstRank + sql.orderRanks; ++column)
                if ((*statement)->columnInteger(column) >= firstNonScalarRank) return std::nullopt;
            DocumentKey key{path, ids.make((*statement)->columnBytes(0))};
            const QByteArrayView bytes = (*statement)->columnBytes(1);
            if (decoding == Decoding::onFirstUse) {
                // Checked now, so that a document that cannot be read is reported by the read that found
                // it. The copy is checked: one pass over the stored bytes moves them at full speed, the
                // check then reads them from the cache.
                if (!isWholeDocument(forms.append(bytes))) return unreadableStoredDocument(key);
                documents.push_back(StoredDocument{std::move(key), DocumentData(), (*statement)->columnInteger(2)});
                continue;
            }
            auto data = decoder_.decode(bytes);
            if (!data) return unreadableStoredDocument(key);
            documents.push_back(StoredDocument{std::move(key), std::move(*data), (*statement)->columnInteger(2)});
        }
    }
    if (decoding == Decoding::onFirstUse) {
        auto data = forms.take();
        for (size_t i = 0; i < documents.size(); ++i)
            documents[i].data = std::move(data[i]);
    }
    return std::optional<std::vector<StoredDocument>>(std::move(documents));
}

// The index gives the exact count unless the count is of the documents after a cursor and an ordered
// field holds a list or map somewhere: those sort after every other value by rules SQL does not know.
PlatformResult<bool> SqliteDocumentDatabase::canCountFromIndex(const QuerySpec& query) {
    if (!indexAnswers(query)) return false;
    if (!query.startAfter) return true;
    const DeclaredIndexes& declared = knownIndexes(query.collectionPath);
    for (const QString& field : orderedFields(query)) {
        const SqlQuery check = nonScalarValueCheck(declared.fields.value(field));
        auto statement = connection_->statement(check.sql);
        if (!statement) return statement.error();
        bindAll(**statement, check.bindings);
        auto row = (*statement)->step();
        if (!row) return row.error();
        if (*row) return false;
    }
    return true;
}

// Each query is one statement, so it reads one committed state without a transaction of its own.
PlatformResult<std::vector<StoredDocument>> SqliteDocumentDatabase::queryDocuments(const QuerySpec& query) {
    if (auto indexed = ensureIndexes(query); !indexed) return indexed.error();
    if (indexAnswers(query)) {
        // A page is usually full: room for it at once, within reason for a large limit.
        constexpr qint64 reservedAtMost = 1000;
        const size_t expected = query.limit ? static_cast<size_t>(std::min(*query.limit, reservedAtMost)) : 0;
        auto exact =
            selectDocuments(query.collectionPath, exactQuerySql(query, knownIndexes(query.collectionPath), false),
                            readDecoding(), expected);
        if (!exact) return exact.error();
        // A list or map in an ordered field: the index's order is not the query's, the evaluator's is.
        if (*exact) return std::move(**exact);
    }
    // The evaluator looks into every candidate.
    auto candidates = selectDocuments(query.collectionPath,
                                      candidateQuerySql(query, knownIndexes(query.collectionPath)), Decoding::now);
    if (!candidates) return candidates.error();
    return evaluateQuery(query, std::move(**candidates));
}

PlatformResult<std::optional<StoredDocument>> SqliteDocumentDatabase::readDocument(const CallerIdentity& caller,
                                                                                   const DocumentKey& key) {
    auto stored = loadDocument(key, readDecoding());
    if (!stored) return stored;
    return allowedRead(*rules_, caller, key, std::move(*stored));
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

PlatformResult<std::vector<DocumentRead>> SqliteDocumentDatabase::getDocuments(const CallerIdentity& caller,
                                                                               const QString& collectionPath,
                                                                               const QStringList& ids) {
    auto reads = loadDocuments(collectionPath, ids, readDecoding());
    if (reads) allowReads(*rules_, caller, collectionPath, ids, *reads);
    return reads;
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
    if (auto indexed = ensureIndexes(query); !indexed) return indexed.error();
    // The check made for a count after a cursor reads the same committed state as the count.
    std::optional<SqliteReadTransaction> snapshot;
    if (query.startAfter) snapshot.emplace(*connection_);
    auto exact = canCountFromIndex(query);
    if (!exact) return exact.error();
    if (!*exact) {
        auto documents = queryDocuments(query);
        if (!documents) return documents.error();
        return static_cast<qint64>(documents->size());
    }
    const SqlQuery sql = exactQuerySql(query, knownIndexes(query.collectionPath), true);
    auto statement = connection_->statement(sql.sql);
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

PlatformResult<qint64> SqliteDocumentDatabase::storeDocument(const DocumentKey& key, const QByteArray& id,
                                                             const DocumentMap& data, qint64 version, qint64 doc) {
    // The encoded document goes to SQLite as it is, without a copy; it outlives the statement's use.
    const QByteArray encoded = encodeDocument(data);
    if (doc) {
        // An update keeps the document's row, and so the integer key its index rows hold.
        auto update = connection_->statement("UPDATE documents SET data = ?1, version = ?2 WHERE doc = ?3");
        if (!update) return update.error();
        (*update)->bindBorrowedBlob(1, encoded);
        (*update)->bindInteger(2, version);
        (*update)->bindInteger(3, doc);
        if (auto done = (*update)->run(); !done) return done.error();
        return doc;
    }
    auto insert =
        connection_->statement("INSERT INTO documents (collection, id, data, version) VALUES (?1, ?2, ?3, ?4)");
    if (!insert) return insert.error();
    (*insert)->bindText(1, key.collectionPath);
    (*insert)->bindBorrowedUtf8(2, id);
    (*insert)->bindBorrowedBlob(3, encoded);
    (*insert)->bindInteger(4, version);
    if (auto done = (*insert)->run(); !done) return done.error();
    return connection_->lastInsertedRow();
}

PlatformResult<void> SqliteDocumentDatabase::store(const std::vector<PlannedChange>& changes, qint64 version,
                                                   const StoredKeys& stored) {
    for (const auto& change : changes) {
        auto indexes = indexesOf(change.key.collectionPath);
        if (!indexes) return indexes.error();
        const DeclaredIndexes& declared = **indexes;
        // Every row of the document names it by the same bytes.
        const QByteArray id = change.key.id.toUtf8();
        qint64 doc = change.before ? stored.value(change.key) : 0;
        if (change.after) {
            auto kept = storeDocument(change.key, id, *change.after, version, doc);
            if (!kept) return kept.error();
            doc = *kept;
        } else if (change.before) {
            auto remove = connection_->statement("DELETE FROM documents WHERE doc = ?1");
            if (!remove) return remove.error();
            (*remove)->bindInteger(1, doc);
            if (auto done = (*remove)->run(); !done) return done;
        }
        const auto before =
            change.before ? fieldIndexEntries(*change.before, declared) : std::vector<FieldIndexEntry>();
        const auto after = change.after ? fieldIndexEntries(*change.after, declared) : std::vector<FieldIndexEntry>();
        if (auto done = updateIndexRows(*connection_, fieldIndexRows, id, doc, before, after); !done) return done;
        if (declared.pairs.empty()) continue;
        const auto pairsBefore =
            change.before ? pairIndexEntries(*change.before, declared) : std::vector<PairIndexEntry>();
        const auto pairsAfter =
            change.after ? pairIndexEntries(*change.after, declared) : std::vector<PairIndexEntry>();
        if (auto done = updateIndexRows(*connection_, pairIndexRows, id, doc, pairsBefore, pairsAfter); !done)
            return done;
    }
    return {};
}

// ---- Index declarations ---------------------------------------------------------------------------

PlatformResult<void> SqliteDocumentDatabase::followIndexGeneration() {
    auto select = connection_->statement("SELECT value FROM counters WHERE name = 'index_generation'");
    if (!select) return select.error();
    auto row = (*select)->step();
    if (!row) return row.error();
    const qint64 generation = *row ? (*select)->columnInteger(0) : 0;
    // Another connection declared indexes: what is known of them is read again when next needed.
    if (generation != indexGeneration_) {
        indexes_.clear();
        indexGeneration_ = generation;
    }
    return {};
}

PlatformResult<const DeclaredIndexes*> SqliteDocumentDatabase::indexesOf(const QString& collection) {
    if (auto known = indexes_.find(collection); known != indexes_.end()) return &known->second;
    DeclaredIndexes indexes;
    {
        auto fields = connection_->statement("SELECT field, index_key FROM indexed_fields WHERE collection = ?1");
        if (!fields) return fields.error();
        (*fields)->bindText(1, collection);
        while (true) {
            auto row = (*fields)->step();
            if (!row) return row.error();
            if (!*row) break;
            indexes.fields.insert((*fields)->columnText(0), (*fields)->columnInteger(1));
        }
    }
    auto pairs =
        connection_->statement("SELECT equal_field, order_field, index_key FROM indexed_pairs WHERE collection = ?1");
    if (!pairs) return pairs.error();
    (*pairs)->bindText(1, collection);
    while (true) {
        auto row = (*pairs)->step();
        if (!row) return row.error();
        if (!*row) break;
        indexes.pairs.push_back(DeclaredIndexes::Pair{IndexPair{(*pairs)->columnText(0), (*pairs)->columnText(1)},
                                                      (*pairs)->columnInteger(2)});
    }
    return &indexes_.emplace(collection, std::move(indexes)).first->second;
}

const DeclaredIndexes& SqliteDocumentDatabase::knownIndexes(const QString& collection) const {
    const auto known = indexes_.find(collection);
    return known == indexes_.end() ? noIndexes : known->second;
}

PlatformResult<void> SqliteDocumentDatabase::ensureIndexes(const QuerySpec& query) {
    const QString& collection = query.collectionPath;
    // Declarations are never taken back, so what this connection knows stays true.
    if (const auto known = indexes_.find(collection); known != indexes_.end() && indexesCover(known->second, query))
        return {};
    const CollectionIndexes wanted = indexesFor(query);
    if (knownIndexes(collection).holds(wanted)) return {};

    SqliteWriteTransaction transaction(*connection_);
    if (auto begun = transaction.begin(); !begun) return begun;
    auto declared = declareIndexes(collection, wanted);
    if (declared) declared = transaction.commit();
    // What was learnt inside a transaction that did not commit is not so.
    if (!declared) indexes_.clear();
    return declared;
}

PlatformResult<void> SqliteDocumentDatabase::declareIndexes(const QString& collection,
                                                            const CollectionIndexes& wanted) {
    if (auto followed = followIndexGeneration(); !followed) return followed;
    auto known = indexesOf(collection);
    if (!known) return known.error();
    bool declared = false;
    for (const QString& field : wanted.fields) {
        if ((*known)->fields.contains(field)) continue;
        if (auto indexed = indexField(collection, field); !indexed) return indexed;
        declared = true;
    }
    for (const IndexPair& pair : wanted.pairs) {
        if ((*known)->pairKey(pair)) continue;
        if (auto indexed = indexPair(collection, pair); !indexed) return indexed;
        declared = true;
    }
    if (!declared) return {};
    // Other connections learn of the new indexes before their next write.
    auto bump =
        connection_->statement("UPDATE counters SET value = value + 1 WHERE name = 'index_generation' RETURNING value");
    if (!bump) return bump.error();
    auto row = (*bump)->step();
    if (!row) return row.error();
    if (!*row)
        return PlatformError(errorCodes::internal, QStringLiteral("The document store has lost its index counter"));
    indexGeneration_ = (*bump)->columnInteger(0);
    return {};
}

PlatformResult<void> SqliteDocumentDatabase::indexField(const QString& collection, const QString& field) {
    auto declare = connection_->statement("INSERT INTO indexed_fields (collection, field) VALUES (?1, ?2)");
    if (!declare) return declare.error();
    (*declare)->bindText(1, collection);
    (*declare)->bindText(2, field);
    if (auto done = (*declare)->run(); !done) return done;
    const qint64 key = connection_->lastInsertedRow();

    // The documents stored so far get their rows now; every later write keeps them.
    auto documents = connection_->prepare("SELECT id, data, doc FROM documents WHERE collection = ?1");
    if (!documents) return documents.error();
    (*documents)->bindText(1, collection);
    while (true) {
        auto row = (*documents)->step();
        if (!row) return row.error();
        if (!*row) break;
        const QByteArray id = (*documents)->columnBlob(0);
        auto data = decodeDocument((*documents)->columnBytes(1));
        if (!data) return unreadableStoredDocument(DocumentKey{collection, QString::fromUtf8(id)});
        auto value = fieldIndexValue(*data, field);
        if (!value) continue;
        if (auto done = insertIndexEntry(*connection_, fieldIndexRows, FieldIndexEntry{key, std::move(*value)}, id,
                                         (*documents)->columnInteger(2));
            !done)
            return done;
    }
    indexes_[collection].fields.insert(field, key);
    return {};
}

PlatformResult<void> SqliteDocumentDatabase::indexPair(const QString& collection, const IndexPair& pair) {
    // Both fields are indexed by now: the pair's rows come from theirs.
    auto declare =
        connection_->statement("INSERT INTO indexed_pairs (collection, equal_field, order_field) VALUES (?1, ?2, ?3)");
    if (!declare) return declare.error();
    (*declare)->bindText(1, collection);
    (*declare)->bindText(2, pair.equalField);
    (*declare)->bindText(3, pair.orderField);
    if (auto done = (*declare)->run(); !done) return done;
    const qint64 key = connection_->lastInsertedRow();
    DeclaredIndexes& known = indexes_[collection];
    auto fill = connection_->prepare(
        "INSERT INTO pair_index (index_key, equal_rank, equal_value, order_rank, order_value, id, doc) "
        "SELECT ?1, e.rank, e.value, o.rank, o.value, e.id, e.doc "
        "FROM field_index AS e JOIN field_index AS o ON o.doc = e.doc AND o.index_key = ?3 WHERE e.index_key = ?2");
    if (!fill) return fill.error();
    (*fill)->bindInteger(1, key);
    (*fill)->bindInteger(2, known.fields.value(pair.equalField));
    (*fill)->bindInteger(3, known.fields.value(pair.orderField));
    if (auto done = (*fill)->run(); !done) return done;
    known.pairs.push_back(DeclaredIndexes::Pair{pair, key});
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
    if (auto followed = followIndexGeneration(); !followed) return followed;
    StoredKeys storedKeys;
    auto changes = planCommit(
        writes,
        [&](const DocumentKey& key) -> PlatformResult<std::optional<DocumentMap>> {
            qint64 doc = 0;
            auto stored = loadDocument(key, Decoding::now, &doc);
            if (!stored) return stored.error();
            if (!stored->has_value()) return std::optional<DocumentMap>();
            storedKeys.insert(key, doc);
            return std::optional<DocumentMap>(std::move((*stored)->data.edit()));
        },
        *rules_, caller, clock_());
    if (!changes) return changes.error();
    if (changes->empty()) return transaction.commit();

    auto version = nextVersion();
    if (!version) return version.error();
    if (auto stored = store(*changes, *version, storedKeys); !stored) return stored;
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
