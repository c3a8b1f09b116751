/*
 * Runs the SQLite document store on files in temporary folders and checks what survives a restart,
 * how queries reach the documents, and which files are refused or upgraded. openIn gives the store
 * under test, while runSql and sqlRows reach the same file through connections of their own, to
 * damage it, to lay down a store of an earlier schema, or to read its tables and query plans.
 * Several tests close the store by ending a scope before the file is changed and opened again. The
 * parameterized suites run one body over a table of cases, and the cursor suite takes the memory
 * store's answers as its measure.
 */
#include "document_database_fixture.h"

#include "document_database/document_codec.h"
#include "document_database/sqlite_field_index.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QRegularExpression>

#include <sqlite3.h>

#include <variant>

namespace morvik::testing {
namespace {

// Opens the store in `folder`, or records a test failure with the error's message and returns
// null. ADD_FAILURE does not end the test, so a caller that must stop on a failed open has to
// check the pointer itself.
std::unique_ptr<SqliteDocumentDatabase> openIn(const QString& folder) {
    auto opened = SqliteDocumentDatabase::open(folder);
    if (!opened) {
        ADD_FAILURE() << opened.error().message().toStdString();
        return nullptr;
    }
    // The store is handed out of the result by moving, since a unique_ptr cannot be copied.
    return std::move(*opened);
}

// Runs a script of one or more statements on a connection of its own, so whole schemas can be
// passed at once. The assertion on opening returns from this helper only; the calling test goes on
// with the failure recorded.
void runSql(const QString& file, const char* sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &handle), SQLITE_OK);
    // An expectation rather than an assertion, so that a failed script still reaches the close
    // below. The message has to be read while the handle is open.
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

TEST(SqliteDocumentDatabase, TypesSurviveARestart) {
    TemporaryFolder folder;
    // One value of each kind the test covers, with nested and empty containers, text outside
    // ASCII, and a Timestamp whose first part is negative. "integer" and "real" hold the same
    // number in two types.
    const DocumentMap data{{"integer", 5},
                           {"real", 5.0},
                           {"nan", std::nan("")},
                           {"text", QStringLiteral("ज्ञान 😀")},
                           {"flag", false},
                           {"nothing", nullptr},
                           {"at", Timestamp(1'700'000'000, 123'456'789)},
                           {"list", DocumentList{1, 2.0, "3", DocumentMap{{"k", Timestamp(-1, 5)}}}},
                           {"map", DocumentMap{{"empty", DocumentMap()}, {"none", DocumentList()}}}};
    {
        // The database lives only in this block, so the store is let go before the file is opened
        // a second time and the reads below come from what was stored.
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        ASSERT_TRUE(db.documentAt("schools/s1/terms/t1").set(data));
        // The times run against the ids: "a" has time 2 and "b" time 1. Ordering by time must
        // therefore give b, a, which an order by id would not.
        ASSERT_TRUE(db.collection("students").doc("a").set({{"updatedAt", Timestamp(2, 0)}}));
        ASSERT_TRUE(db.collection("students").doc("b").set({{"updatedAt", Timestamp(1, 0)}}));
    }
    DocumentDatabase reopened(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    auto read = reopened.documentAt("schools/s1/terms/t1").get();
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->exists());
    // NaN is unequal to itself, so it is checked on its own and then removed from both maps; the
    // equality of the rest then does not depend on how maps compare it.
    EXPECT_TRUE(read->get("nan").isReal());
    EXPECT_TRUE(std::isnan(read->get("nan").toNumber()));
    DocumentMap withoutNan = read->data();
    withoutNan.remove("nan");
    DocumentMap expected = data;
    expected.remove("nan");
    EXPECT_EQ(withoutNan, expected);
    // Compares the keys of the whole maps, "nan" included, which the comparison above left out.
    EXPECT_EQ(read->data().keys(), data.keys());
    EXPECT_EQ(idsOf(reopened.collection("students").orderBy("updatedAt").get()), (QStringList{"b", "a"}));
}

TEST(SqliteDocumentDatabase, UsesAWriteAheadLogInTheGivenFolder) {
    TemporaryFolder folder;
    // The store is asked to open in a subfolder that the test takes no step of its own to create.
    const QString cloud = folder.filePath("cloud");
    auto backend = openIn(cloud);
    ASSERT_TRUE(backend);
    // The path is checked before the backend is moved into the shared pointer below, which leaves
    // this pointer null.
    EXPECT_EQ(backend->filePath(), QDir(cloud).filePath("documents.sqlite3"));
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(std::move(backend)));
    ASSERT_TRUE(db.collection("x").doc("y").set({{"n", 1}}));
    // SQLite normally deletes the log when the last connection closes, so the check has to come
    // while `db` is still open and after a write has made the log.
    EXPECT_TRUE(QFile::exists(QDir(cloud).filePath("documents.sqlite3-wal")));
}

TEST(SqliteDocumentDatabase, RefusesAStoreOfANewerSchemaAndLeavesItAlone) {
    TemporaryFolder folder;
    {
        // The block closes the store before its version row is changed from outside.
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        ASSERT_TRUE(db.collection("x").doc("y").set({{"n", 1}}));
    }
    const QString file = QDir(folder.path()).filePath(SqliteDocumentDatabase::fileName);
    const QByteArray setVersion = "UPDATE schema_version SET version = ";
    // One above the version this build writes, so the test stays right when schemaVersion is
    // raised.
    const QByteArray newer = QByteArray::number(SqliteDocumentDatabase::schemaVersion + 1);
    runSql(file, (setVersion + newer).constData());
    auto refused = SqliteDocumentDatabase::open(folder.path());
    ASSERT_FALSE(refused);
    // A newer schema has its own error code, apart from the internal error that a file which is no
    // database gives, and the message names the version that was found.
    EXPECT_EQ(refused.error().code(), errorCodes::failedPrecondition);
    EXPECT_TRUE(refused.error().message().contains("schema " + newer));
    // With the old version number put back, the same file must open and still hold its document,
    // which shows that the refusal changed neither.
    runSql(file, (setVersion + QByteArray::number(SqliteDocumentDatabase::schemaVersion)).constData());
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    EXPECT_EQ(db.collection("x").doc("y").get()->get("n"), DocumentValue(1));
}

TEST(SqliteDocumentDatabase, RefusesAFileThatIsNoStoreAndLeavesItAlone) {
    TemporaryFolder folder;
    // SQLite does not read a file's content when it opens the handle, so bytes like these are only
    // noticed at the first statement that needs the file. The refusal must cover that later
    // failure too.
    const QByteArray garbage(4096, 'g');
    folder.write(SqliteDocumentDatabase::fileName, garbage);
    auto refused = SqliteDocumentDatabase::open(folder.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), errorCodes::internal);
    // Compares all 4096 bytes, so a store that wrote its tables over the unknown file would be
    // caught.
    EXPECT_EQ(folder.read(SqliteDocumentDatabase::fileName), garbage);
}

TEST(SqliteDocumentDatabase, QueriesGiveIdsOfEveryScriptAsTheyWereWritten) {
    TemporaryFolder folder;
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // ASCII alone, other scripts, characters outside the basic plane, ASCII that turns into another script.
    const QStringList ids{QStringLiteral("plain-1"), QStringLiteral("é"), QStringLiteral("ज्ञान"), QStringLiteral("a😀"),
                          QStringLiteral("abcdefé")};
    // Each document holds its own id as its name, so a row read back carries the value its id must
    // equal.
    for (const QString& id : ids)
        ASSERT_TRUE(db.collection("students").doc(id).set({{"schoolId", "s1"}, {"name", id}}));
    // The same ids are read in two ways, by document id and through a filter ordered by another
    // field. As the names equal the ids, both must give the same sequence.
    for (const Query& query : {db.collection("students").orderByDocumentId(),
                               db.collection("students").whereEqualTo("schoolId", "s1").orderBy("name")}) {
        auto read = query.get();
        ASSERT_TRUE(read);
        QStringList names;
        for (const DocumentSnapshot& document : *read) {
            EXPECT_EQ(document.id(), document.get("name").toText());
            names << document.id();
        }
        // The expected order is that of the UTF-8 bytes: "abcdefé", "a😀", "plain-1", "é", "ज्ञान".
        // For the first two, the byte of "b" is 0x62 and the emoji starts with 0xF0; the last
        // three start with 0x70, 0xC3 and 0xE0.
        QStringList sorted = ids;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        EXPECT_EQ(names, sorted);
    }
}

// A result's ids share their characters' storage: each stays whole and apart from the others when
// changed, and outlives the result and its documents.
TEST(SqliteDocumentDatabase, IdsOfAResultStayApartAndOutliveIt) {
    TemporaryFolder folder;
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // Short ids, and ids long enough to fill the storage of a result's ids several times over.
    QStringList written;
    // Every seventh id is long. For i = 7 it is 1000 times "h" followed by "7", 1001 characters;
    // for i = 1 it is "id-001". The number at the end keeps the ids distinct.
    for (int i = 0; i < 60; ++i)
        written << (i % 7 == 0 ? QString(1000, QLatin1Char('a' + i % 26)) + QString::number(i)
                               : QStringLiteral("id-%1").arg(i, 3, 10, QLatin1Char('0')));
    // One batch writes the 60 documents in a single commit, so they are all stored or none is.
    WriteBatch batch = db.batch();
    for (const QString& id : written)
        batch.set(db.collection("students").doc(id), {{"name", id}});
    ASSERT_TRUE(batch.commit());
    QStringList ids;
    {
        // The limit equals the number of documents written, so nothing is cut off. The result
        // lives only in this block, and the ids must stay readable once it is gone.
        auto read = db.collection("students").orderBy("name").limit(60).get();
        ASSERT_TRUE(read);
        ids = idsOf(*read);
    }
    QStringList expected = written;
    // Plain string order is enough here, as these ids are ASCII and so sort alike by characters
    // and by UTF-8 bytes.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(ids, expected);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The characters end where the id does, as every string's do.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(ids[i].utf16())), expected[i]);
        // The copy is made longer and its first character overwritten. Neither change may show in
        // the id it was copied from, nor, through the append, in the characters of the id after
        // it.
        QString changed = ids[i];
        changed.append(QStringLiteral("-changed"));
        changed[0] = QLatin1Char('#');
        EXPECT_EQ(ids[i], expected[i]);
        if (i + 1 < ids.size()) {
            EXPECT_EQ(ids[i + 1], expected[i + 1]) << "the next id is untouched";
        }
    }
    // The last id left of its result may grow in place; the others' characters are gone by then.
    QString last = ids.takeLast();
    ids.clear();
    last.append(QString(500, QLatin1Char('z')));
    EXPECT_EQ(last, expected.last() + QString(500, QLatin1Char('z')));
}

TEST(SqliteDocumentDatabase, UnreadableStoredDocumentIsReportedNotSkipped) {
    TemporaryFolder folder;
    {
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        ASSERT_TRUE(db.collection("x").doc("y").set({{"n", 1}}));
    }
    // The statement has no WHERE, so it replaces the data of every stored document; here that is
    // x/y alone. Its collection and id stay intact, so the store still finds the row.
    runSql(QDir(folder.path()).filePath(SqliteDocumentDatabase::fileName), "UPDATE documents SET data = x'0108'");
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // Reading the document alone names its path in the error, and reading the collection fails as
    // a whole instead of giving a result without it.
    EXPECT_EQ(db.collection("x").doc("y").get().error().message(), "internal: The stored document x/y cannot be read");
    EXPECT_EQ(db.collection("x").get().error().code(), errorCodes::internal);
}

// Every way of reading a damaged document reports it, whichever way the read takes through the store,
// and however far the damage is into the stored form.
struct DamagedReadCase {
    // Becomes the last part of the test's name, so it has to be unique in the suite and made of
    // letters and digits.
    const char* name;
    // Does one read and keeps only whether it failed, so that reads with different result types
    // fit one signature.
    std::function<PlatformResult<void>(const DocumentDatabase&)> read;
};

// Adds nothing to its base. It gives the tests a suite name and the type that GetParam returns.
class SqliteDamagedDocument : public ::testing::TestWithParam<DamagedReadCase> {};

// Drops the value of any result and keeps its error, or gives success if there was none.
PlatformResult<void> asVoid(const auto& result) {
    if (!result) return result.error();
    return {};
}

TEST_P(SqliteDamagedDocument, IsReportedByTheRead) {
    // Three kinds of damage: the whole form replaced, its last byte cut off, and one byte added at
    // its end. The last two leave the start as it was, so they are found only by a read that
    // follows the form to its end.
    for (const char* damage : {"x'0108'", "substr(data, 1, length(data) - 1)", "data || x'00'"}) {
        TemporaryFolder folder;
        {
            DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
            // Five documents, s0 to s4, of which only s3 will be damaged. Each read in the table
            // must come across it: the page by descending rank with a limit of 3, for one, covers
            // s4, s3 and s2.
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(db.collection("students")
                                .doc(QStringLiteral("s%1").arg(i))
                                .set({{"schoolId", "school-1"}, {"rank", i}, {"tags", DocumentList{"a"}}}));
            // The indexes the reads use exist before the damage.
            ASSERT_TRUE(GetParam().read(db));
        }
        // Run after the block has closed the store. The index rows are left as they were and still
        // lead to s3.
        runSql(QDir(folder.path()).filePath(SqliteDocumentDatabase::fileName),
               (QByteArray("UPDATE documents SET data = ") + damage + " WHERE id = 's3'").constData());
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        auto read = GetParam().read(db);
        ASSERT_FALSE(read) << damage;
        // The error must name s3 whichever read met it, also for a query that covers the four
        // sound documents as well.
        EXPECT_EQ(read.error().message(), "internal: The stored document students/s3 cannot be read") << damage;
    }
}

// The cases differ in how they come to the document: by its key, through the whole collection,
// through a filtered and ordered page, through an array filter, and through a count.
INSTANTIATE_TEST_SUITE_P(
    Reads, SqliteDamagedDocument,
    ::testing::Values(
        DamagedReadCase{"Get",
                        [](const DocumentDatabase& db) { return asVoid(db.collection("students").doc("s3").get()); }},
        DamagedReadCase{"Collection",
                        [](const DocumentDatabase& db) { return asVoid(db.collection("students").get()); }},
        DamagedReadCase{"Page",
                        [](const DocumentDatabase& db) {
                            // s3 is the second of the three documents on this page, so the limit
                            // does not leave it out.
                            return asVoid(db.collection("students")
                                              .whereEqualTo("schoolId", "school-1")
                                              .orderBy("rank", Query::Direction::descending)
                                              .limit(3)
                                              .get());
                        }},
        DamagedReadCase{"Evaluated",
                        [](const DocumentDatabase& db) {
                            // All five documents carry the tag "a", so s3 matches the filter and
                            // cannot be passed over as a document that does not belong to the
                            // result.
                            return asVoid(db.collection("students").whereArrayContains("tags", "a").get());
                        }},
        DamagedReadCase{"Count",
                        [](const DocumentDatabase& db) {
                            // A count hands out no document, yet it must fail too: a plain number
                            // would hide that one of the documents counted could not be read.
                            auto count = db.collection("students").whereArrayContains("tags", "a").count();
                            return asVoid(count);
                        }}),
    [](const ::testing::TestParamInfo<DamagedReadCase>& info) { return std::string(info.param.name); });

// The rows of one SQL statement on the store's file, each row's columns joined by "|".
QStringList sqlRows(const QString& file, const QByteArray& sql, const std::vector<SqlValue>& bindings = {}) {
    // Each call opens and closes its own connection and so sees what is committed in the file. A
    // statement that gives no rows, such as an INSERT, is carried out by the first step and
    // returns an empty list.
    sqlite3* handle = nullptr;
    sqlite3_open(file.toUtf8().constData(), &handle);
    sqlite3_stmt* statement = nullptr;
    QStringList rows;
    // Compiles the first statement of the text only, unlike runSql, so a script of several
    // statements cannot go through here.
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(handle) << " in " << sql.constData();
        sqlite3_close(handle);
        return rows;
    }
    for (size_t i = 0; i < bindings.size(); ++i) {
        // SQLite numbers parameters from 1, so the first binding goes to ?1.
        const int index = static_cast<int>(i + 1);
        // The visit picks the SQLite type from the alternative held. That matters for the index
        // tables, where values of different storage classes do not compare equal.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, qint64>) {
                    sqlite3_bind_int64(statement, index, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    sqlite3_bind_double(statement, index, value);
                } else if constexpr (std::is_same_v<T, QString>) {
                    // The bytes live only in this branch, while the statement is stepped later.
                    // SQLITE_TRANSIENT makes SQLite take its own copy in time.
                    const QByteArray utf8 = value.toUtf8();
                    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_blob(statement, index, value.constData(), static_cast<int>(value.size()),
                                      SQLITE_TRANSIENT);
                }
            },
            bindings[i]);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        // Columns are read as text whatever their type, and a NULL becomes an empty string.
        // Queries on binary values therefore ask for hex(), which keeps them readable and
        // comparable.
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        rows << columns.join("|");
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return rows;
}

// The indexes the store declared for a collection, as its file holds them.
DeclaredIndexes declaredIndexesIn(const QString& file, const QString& collection) {
    // Built by splitting the joined rows again: "schoolId|3" becomes the field schoolId with key
    // 3, and "schoolId|updatedAt|1" a pair with key 1. The query plan test needs the real keys to
    // ask for the same SQL.
    DeclaredIndexes declared;
    for (const QString& row :
         sqlRows(file, "SELECT field, index_key FROM indexed_fields WHERE collection = ?1", {collection}))
        declared.fields.insert(row.section('|', 0, 0), row.section('|', 1).toLongLong());
    for (const QString& row : sqlRows(
             file, "SELECT equal_field, order_field, index_key FROM indexed_pairs WHERE collection = ?1", {collection}))
        declared.pairs.push_back(DeclaredIndexes::Pair{IndexPair{row.section('|', 0, 0), row.section('|', 1, 1)},
                                                       row.section('|', 2).toLongLong()});
    return declared;
}

// Builds a query spec and completes its orders with the document id, which settles ties between
// equal values. A cursor for such a spec holds one value for each order, the id last.
QuerySpec specOf(const QString& collection, std::vector<FieldFilter> filters, std::vector<FieldOrder> orders,
                 std::optional<DocumentList> startAfter = std::nullopt, std::optional<qint64> limit = std::nullopt) {
    // The id runs in the direction of the last order, or ascending when there is none: updatedAt
    // descending becomes updatedAt descending, id descending. The direction is read before the new
    // element is added.
    orders.push_back(FieldOrder{documentIdFieldPath, !orders.empty() && orders.back().descending});
    return QuerySpec{collection, std::move(filters), std::move(orders), std::move(startAfter), limit};
}

struct PlanCase {
    // These names hold spaces and apostrophes, which a test name may not, so the suite below
    // numbers its tests instead.
    const char* name;
    QuerySpec query;
    // What the plan of each statement the query runs must name, in turn; no plan may hold a sort of
    // every matching row or a scan.
    std::vector<const char*> uses;
};

class SqliteQueryPlan : public ::testing::TestWithParam<PlanCase> {};

// The queries the program runs most answer from an index in the order it keeps: no table scan, no
// sort of every matching row before the limit.
TEST_P(SqliteQueryPlan, UsesAnIndexInItsOwnOrder) {
    const PlanCase& c = GetParam();
    TemporaryFolder folder;
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    WriteBatch batch = db.batch();
    // The documents fall to three schools by n % 3 while their times rise with n. s10 belongs to
    // school-1 and has the time 1'700'000'010, which is what the cursor in the first case names.
    for (int n = 0; n < 50; ++n)
        batch.set(db.collection("students").doc(QStringLiteral("s%1").arg(n)),
                  {{"schoolId", QStringLiteral("school-%1").arg(n % 3)},
                   {"firstName", QStringLiteral("Name%1").arg(n)},
                   {"updatedAt", Timestamp(1'700'000'000 + n, 0)}});
    ASSERT_TRUE(batch.commit());
    // The first run declares the indexes the query needs.
    auto backend = db.backend();
    ASSERT_TRUE(backend->runQuery({}, c.query));

    // The declarations are read from the file after the query has run. Read earlier, they would
    // lack the indexes that the plans below are expected to use.
    const QString file = folder.filePath(SqliteDocumentDatabase::fileName);
    const SqlQuery sql = exactQuerySql(c.query, declaredIndexesIn(file, c.query.collectionPath), false);
    // A query may need several statements run in turn. Here they are put in one list, the first
    // one in front.
    std::vector<QByteArray> statements{sql.sql};
    statements.insert(statements.end(), sql.followingSql.begin(), sql.followingSql.end());
    // Stops the test on a mismatch, since the loop uses the same position in both lists.
    ASSERT_EQ(statements.size(), c.uses.size());
    for (size_t i = 0; i < statements.size(); ++i) {
        // The one set of bindings goes to every statement. Each row of the plan is several columns
        // joined by "|", so the checks look for text inside it.
        const QStringList plan = sqlRows(file, "EXPLAIN QUERY PLAN " + statements[i], sql.bindings);
        const QString text = plan.join("\n");
        EXPECT_TRUE(text.contains(c.uses[i])) << text.toStdString();
        // Each index row leads to its document by the document's integer key.
        EXPECT_TRUE(text.contains("SEARCH d USING INTEGER PRIMARY KEY (rowid=?)")) << text.toStdString();
        EXPECT_FALSE(text.contains("TEMP B-TREE")) << "a sort of every matching row: " << text.toStdString();
        // The word boundary holds the match to these three aliases: "SCAN d" is caught, while a
        // longer name that merely begins with d is not.
        EXPECT_FALSE(text.contains(QRegularExpression("SCAN (p|f0|d)\\b"))) << text.toStdString();
    }
}

// The cursor case needs three statements, one for each way a document can follow the cursor: same
// time and greater id, later time, later type. The others need one. In the name search the upper
// bound is the prefix followed by U+F8FF, which sorts after ordinary letters and digits, so
// "Name1" and "Name10" to "Name19" match and "Name2" does not.
INSTANTIATE_TEST_SUITE_P(
    Queries, SqliteQueryPlan,
    ::testing::Values(
        PlanCase{"one school's page by update time after a cursor",
                 specOf("students", {FieldFilter{"schoolId", FilterOperator::equal, "school-1"}},
                        {FieldOrder{"updatedAt", false}}, DocumentList{Timestamp(1'700'000'010, 0), "s10"}, 20),
                 // The documents of the cursor's time after its id, of a later time, of a later type.
                 {"SEARCH p USING PRIMARY KEY (index_key=? AND equal_rank=? AND equal_value=? AND order_rank=? AND "
                  "order_value=? AND id>?)",
                  "SEARCH p USING PRIMARY KEY (index_key=? AND equal_rank=? AND equal_value=? AND order_rank=? AND "
                  "order_value>?)",
                  "SEARCH p USING PRIMARY KEY (index_key=? AND equal_rank=? AND equal_value=? AND order_rank>?)"}},
        PlanCase{"one school's newest first",
                 specOf("students", {FieldFilter{"schoolId", FilterOperator::equal, "school-2"}},
                        {FieldOrder{"updatedAt", true}}, std::nullopt, 10),
                 {"SEARCH p USING PRIMARY KEY"}},
        PlanCase{"one school's changes since a time",
                 specOf("students",
                        {FieldFilter{"schoolId", FilterOperator::equal, "school-0"},
                         FieldFilter{"updatedAt", FilterOperator::greaterThan, Timestamp(1'700'000'020, 0)}},
                        {FieldOrder{"updatedAt", false}}, std::nullopt, 10),
                 {"SEARCH p USING PRIMARY KEY"}},
        PlanCase{"a prefix search of names",
                 specOf("students",
                        {FieldFilter{"firstName", FilterOperator::greaterThanOrEqual, "Name1"},
                         FieldFilter{"firstName", FilterOperator::lessThanOrEqual, QStringLiteral("Name1\uF8FF")}},
                        {FieldOrder{"firstName", false}}, std::nullopt, 10),
                 {"SEARCH f0 USING PRIMARY KEY"}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::to_string(info.index); });

// A page after a cursor comes from several statements (the documents of the cursor's values after its
// id, then of later values, then of later types): whatever the cursor and wherever a limit ends the
// page, it holds what the memory store gives, in its order.
struct CursorPageCase {
    const char* name;
    // Builds the query from a collection instead of holding one, so the same query can be made on
    // both stores.
    std::function<Query(const CollectionReference&)> query;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures,
    // where it would otherwise print the object's bytes.
    friend void PrintTo(const CursorPageCase& c, std::ostream* out) { *out << c.name; }
};

class SqliteCursorPage : public ::testing::TestWithParam<CursorPageCase> {};

TEST_P(SqliteCursorPage, AfterEveryCursorIsTheMemoryStoresPage) {
    TemporaryFolder folder;
    const DocumentDatabase sqlite(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // Gets the same documents and queries as the SQLite store; its answers are the expected
    // values, so none are written out here.
    const DocumentDatabase memory(std::make_shared<MemoryDocumentDatabase>());
    // Ties within a type, several types in one field, a document without the field.
    const std::vector<DocumentValue> values{
        1, 1, 2.5, 2, "a", "a", "b", true, false, 1, Timestamp(5, 0), Timestamp(5, 0), {}};
    QStringList ids;
    // The number is padded to two digits, d00 to d12, so that the order of the ids as text is that
    // of the values' positions.
    for (size_t i = 0; i < values.size(); ++i)
        ids << QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const DocumentDatabase& db : {sqlite, memory}) {
        WriteBatch batch = db.batch();
        // Positions 3, 7 and 11 go to school s2 and the rest to s1. The name changes on another
        // rhythm, every third position, so school and name do not coincide.
        for (size_t i = 0; i < values.size(); ++i) {
            DocumentMap data{{"schoolId", i % 4 == 3 ? "s2" : "s1"}, {"name", i % 3 == 0 ? "x" : "y"}};
            // The null at the end of the values means that the field is left out altogether: d12
            // belongs to s1 but has no "at".
            if (!values[i].isNull()) data.set("at", values[i]);
            batch.set(db.collection("items").doc(ids[static_cast<qsizetype>(i)]), data);
        }
        ASSERT_TRUE(batch.commit());
    }
    const Query inSqlite = GetParam().query(sqlite.collection("items"));
    const Query inMemory = GetParam().query(memory.collection("items"));
    // The whole result is compared first, so that a difference in the query itself shows up apart
    // from one in the pages.
    EXPECT_EQ(idsOf(inSqlite.get()), idsOf(inMemory.get()));
    // Every document serves as a cursor, also one that the query does not return, such as d03 of
    // the other school or d12 without the ordered field.
    for (const QString& id : ids) {
        const auto sqliteCursor = sqlite.collection("items").doc(id).get();
        const auto memoryCursor = memory.collection("items").doc(id).get();
        ASSERT_TRUE(sqliteCursor && memoryCursor);
        // A limit of 0 stands for no limit. The small ones end a page at different places. In the
        // case "OneSchoolByAField" after d01, whose value is 1, a limit of 1 ends on d09, which
        // has the same value, and a limit of 2 goes on to the next value with d02.
        for (const qint64 limit : {1, 2, 4, 0}) {
            Query sqlitePage = inSqlite.startAfter(*sqliteCursor);
            Query memoryPage = inMemory.startAfter(*memoryCursor);
            if (limit) {
                sqlitePage = sqlitePage.limit(limit);
                memoryPage = memoryPage.limit(limit);
            }
            EXPECT_EQ(idsOf(sqlitePage.get()), idsOf(memoryPage.get()))
                << "after " << id.toStdString() << ", limit " << limit;
        }
    }
}

// The cases vary what a cursor has to be compared by: a pair of fields, one field, two fields, a
// range, and the id alone, with descending orders among them.
INSTANTIATE_TEST_SUITE_P(
    Queries, SqliteCursorPage,
    ::testing::Values(
        CursorPageCase{
            "OneSchoolByAField",
            [](const CollectionReference& items) { return items.whereEqualTo("schoolId", "s1").orderBy("at"); }},
        CursorPageCase{"OneSchoolByAFieldDescending",
                       [](const CollectionReference& items) {
                           return items.whereEqualTo("schoolId", "s1").orderBy("at", Query::Direction::descending);
                       }},
        CursorPageCase{"AFieldAlone", [](const CollectionReference& items) { return items.orderBy("at"); }},
        CursorPageCase{"TwoFieldsInMixedDirections",
                       [](const CollectionReference& items) {
                           // What follows a cursor here has a smaller name, or the same name and a
                           // greater "at". One comparison of both values together cannot say that,
                           // so each field needs its own direction.
                           return items.orderBy("name", Query::Direction::descending).orderBy("at");
                       }},
        CursorPageCase{
            "ARangeOfOneType",
            [](const CollectionReference& items) { return items.whereGreaterThanOrEqualTo("at", 1).orderBy("at"); }},
        CursorPageCase{
            "DocumentIdDescending",
            [](const CollectionReference& items) { return items.orderByDocumentId(Query::Direction::descending); }}),
    [](const ::testing::TestParamInfo<CursorPageCase>& info) { return std::string(info.param.name); });

TEST(SqliteDocumentDatabase, IndexesMadeOnFirstUseHoldTheDocumentsWrittenBeforeAndAfter) {
    TemporaryFolder folder;
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // These four are written before any query has run. In s1 the times give c, d, a, which differs
    // from the order of the ids, and b starts out in the other school.
    for (const auto& [id, school, at] :
         std::vector<std::tuple<QString, QString, int>>{{"a", "s1", 3}, {"b", "s2", 1}, {"c", "s1", 1}, {"d", "s1", 2}})
        ASSERT_TRUE(db.collection("notes").doc(id).set({{"schoolId", school}, {"at", at}}));
    // The query is kept and run again after each group of writes, so the same read is checked
    // against changing documents.
    const Query page = db.collection("notes").whereEqualTo("schoolId", "s1").orderBy("at");
    EXPECT_EQ(idsOf(page.get()), QStringList({"c", "d", "a"}));

    // Later writes keep the new indexes: a move between schools, a change of order, a removal.
    ASSERT_TRUE(db.collection("notes").doc("b").update({{"schoolId", "s1"}, {"at", 0}}));
    ASSERT_TRUE(db.collection("notes").doc("a").update({{"at", -1}}));
    ASSERT_TRUE(db.collection("notes").doc("d").remove());
    ASSERT_TRUE(db.collection("notes").doc("e").set({{"schoolId", "s1"}}));
    EXPECT_EQ(idsOf(page.get()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(*page.count(), 3);

    // Another connection to the same file writes with the indexes this one declared.
    DocumentDatabase other(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    ASSERT_TRUE(other.collection("notes").doc("f").set({{"schoolId", "s1"}, {"at", 5}}));
    ASSERT_TRUE(other.collection("notes").doc("c").update({{"schoolId", "s2"}}));
    EXPECT_EQ(idsOf(page.get()), QStringList({"a", "b", "f"}));
    EXPECT_EQ(
        idsOf(db.collection("notes").whereEqualTo("schoolId", "s1").orderBy("at", Query::Direction::descending).get()),
        QStringList({"f", "b", "a"}));
}

TEST(SqliteDocumentDatabase, AStoreOfTheFirstSchemaKeepsEveryFieldIndexed) {
    TemporaryFolder folder;
    const QString file = folder.filePath(SqliteDocumentDatabase::fileName);
    // A store as the first schema left it: every top-level field of every document in the index.
    const DocumentMap first{{"schoolId", "s1"}, {"rank", 2}};
    const DocumentMap second{{"schoolId", "s1"}, {"rank", 1}};
    runSql(file, R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL, version INTEGER NOT NULL,
    PRIMARY KEY (collection, id)) WITHOUT ROWID;
CREATE TABLE field_index (collection TEXT NOT NULL, field TEXT NOT NULL, rank INTEGER NOT NULL, value NOT NULL,
    id TEXT NOT NULL, PRIMARY KEY (collection, field, rank, value, id)) WITHOUT ROWID;
CREATE INDEX field_index_by_document ON field_index (collection, id, field);
INSERT INTO counters (name, value) VALUES ('last_version', 2);
INSERT INTO schema_version (version) VALUES (1);
)sql");
    for (const auto& [id, data] : std::vector<std::pair<QString, DocumentMap>>{{"a", first}, {"b", second}}) {
        // Documents and index values are written with the program's own encodeDocument and
        // fieldIndexValue, so the upgrade finds content in the form that the current code reads.
        sqlRows(file, "INSERT INTO documents VALUES ('items', ?1, ?2, 1)", {id, encodeDocument(data)});
        for (const QString field : {"schoolId", "rank"}) {
            // The optional can be read without a check, since both documents have both fields.
            const IndexValue value = *fieldIndexValue(data, field);
            // The rank is converted to qint64 because the bindings hold integers as that type
            // only.
            sqlRows(file, "INSERT INTO field_index VALUES ('items', ?1, ?2, ?3, ?4)",
                    {field, qint64{value.rank}, value.value, id});
        }
    }

    // The upgrade takes place inside this open, so the queries and the version check after it see
    // the new schema.
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    EXPECT_EQ(idsOf(db.collection("items").whereEqualTo("schoolId", "s1").orderBy("rank").get()),
              QStringList({"b", "a"}));
    EXPECT_EQ(sqlRows(file, "SELECT version FROM schema_version"),
              QStringList({QString::number(SqliteDocumentDatabase::schemaVersion)}));
    EXPECT_EQ(sqlRows(file, "SELECT field FROM indexed_fields WHERE collection = 'items' ORDER BY field"),
              QStringList({"rank", "schoolId"}));
}

// The declarations of indexed fields and pairs, as the second and third schemas kept them.
const char* const earlierDeclarationsSql = R"sql(
CREATE TABLE indexed_fields (collection TEXT NOT NULL, field TEXT NOT NULL, PRIMARY KEY (collection, field))
    WITHOUT ROWID;
CREATE TABLE indexed_pairs (collection TEXT NOT NULL, equal_field TEXT NOT NULL, order_field TEXT NOT NULL,
    PRIMARY KEY (collection, equal_field, order_field)) WITHOUT ROWID;
)sql";

// A store as the second schema left it: documents keyed by their text path, the index rows naming
// the document by id.
const char* const secondSchemaSql = R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL, version INTEGER NOT NULL,
    PRIMARY KEY (collection, id)) WITHOUT ROWID;
CREATE TABLE field_index (collection TEXT NOT NULL, field TEXT NOT NULL, rank INTEGER NOT NULL, value NOT NULL,
    id TEXT NOT NULL, PRIMARY KEY (collection, field, rank, value, id)) WITHOUT ROWID;
CREATE INDEX field_index_by_document ON field_index (collection, id, field);
CREATE TABLE pair_index (collection TEXT NOT NULL, equal_field TEXT NOT NULL, equal_rank INTEGER NOT NULL,
    equal_value NOT NULL, order_field TEXT NOT NULL, order_rank INTEGER NOT NULL, order_value NOT NULL,
    id TEXT NOT NULL,
    PRIMARY KEY (collection, equal_field, equal_rank, equal_value, order_field, order_rank, order_value, id))
    WITHOUT ROWID;
INSERT INTO counters (name, value) VALUES ('last_version', 7), ('index_generation', 1);
INSERT INTO schema_version (version) VALUES (2);
)sql";

// A store as the third schema left it: documents with an integer key that the index rows hold beside
// the collection's path and the field names.
const char* const thirdSchemaSql = R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE documents (doc INTEGER PRIMARY KEY, collection TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,
    version INTEGER NOT NULL, UNIQUE (collection, id));
CREATE TABLE field_index (collection TEXT NOT NULL, field TEXT NOT NULL, rank INTEGER NOT NULL, value NOT NULL,
    id TEXT NOT NULL, doc INTEGER NOT NULL, PRIMARY KEY (collection, field, rank, value, id)) WITHOUT ROWID;
CREATE INDEX field_index_by_document ON field_index (doc, field);
CREATE TABLE pair_index (collection TEXT NOT NULL, equal_field TEXT NOT NULL, equal_rank INTEGER NOT NULL,
    equal_value NOT NULL, order_field TEXT NOT NULL, order_rank INTEGER NOT NULL, order_value NOT NULL,
    id TEXT NOT NULL, doc INTEGER NOT NULL,
    PRIMARY KEY (collection, equal_field, equal_rank, equal_value, order_field, order_rank, order_value, id))
    WITHOUT ROWID;
INSERT INTO counters (name, value) VALUES ('last_version', 7), ('index_generation', 1);
INSERT INTO schema_version (version) VALUES (3);
)sql";

// How an earlier schema's store is written: its tables (beside the declarations), and the statements that add a
// document's index rows (bound: field, rank, value, id; and for a pair the second field, rank and value after).
struct EarlierSchema {
    const char* name;
    const char* tablesSql;
    const char* fieldRowSql;
    const char* pairRowSql;
};

// The id is always bound as ?4, though in pair_index it is the last column. That is why ?4 stands
// after ?5 to ?7 in the pair statement.
const EarlierSchema secondSchema{"Second", secondSchemaSql,
                                 "INSERT INTO field_index VALUES ('students', ?1, ?2, ?3, ?4)",
                                 "INSERT INTO pair_index VALUES ('students', ?1, ?2, ?3, ?5, ?6, ?7, ?4)"};
// The document's integer key comes from its row, which is written first. The documents are written
// in an order of their own, so a key is not the row's place in (collection, id) order.
const EarlierSchema thirdSchema{
    "Third", thirdSchemaSql,
    "INSERT INTO field_index SELECT 'students', ?1, ?2, ?3, ?4, doc FROM documents WHERE collection = 'students' "
    "AND id = ?4",
    "INSERT INTO pair_index SELECT 'students', ?1, ?2, ?3, ?5, ?6, ?7, ?4, doc FROM documents "
    "WHERE collection = 'students' AND id = ?4"};

struct StoredRow {
    QString collection;
    QString id;
    DocumentMap data;
    // The upgrade must keep this number as it is; the highest one below, 7, equals the stored
    // last_version counter.
    qint64 version;
};

const std::vector<StoredRow> earlierSchemaRows{
    {"students", "d", {{"schoolId", "s1"}, {"updatedAt", Timestamp(2, 0)}, {"firstName", "Kavya10"}}, 3},
    {"students", "a", {{"schoolId", "s1"}, {"updatedAt", Timestamp(3, 0)}, {"firstName", "Kavya1"}}, 5},
    {"notes", "b", {{"schoolId", "s1"}, {"at", 1}}, 7},
    {"students", "b", {{"schoolId", "s2"}, {"updatedAt", Timestamp(1, 0)}, {"firstName", "Kavya2"}}, 1},
    {"students", "c", {{"schoolId", "s1"}, {"updatedAt", Timestamp(1, 0)}, {"firstName", "Arjun"}}, 2},
    {"students", "e", {{"schoolId", "s1"}, {"updatedAt", Timestamp(2, 0)}, {"guardian", DocumentMap{{"n", 1}}}}, 4},
    {"notes", "a", {{"schoolId", "s1"}, {"at", 2}}, 6},
};

// Only these fields of the students have index rows in the earlier stores. The nested "guardian"
// of document e is stored but not indexed.
const QStringList earlierSchemaStudentFields{"schoolId", "updatedAt", "firstName"};

// Writes a store of `earlierSchemaRows` in an earlier schema, with the students' fields and their
// school-and-time pair indexed, as that schema kept them.
void writeEarlierSchemaStore(const QString& file, const EarlierSchema& schema) {
    // The tables have to exist before the declarations and rows that follow. This has to run while
    // no store has been opened on the file yet, as it creates every table itself.
    runSql(file, schema.tablesSql);
    runSql(file, earlierDeclarationsSql);
    for (const QString& field : earlierSchemaStudentFields)
        sqlRows(file, "INSERT INTO indexed_fields VALUES ('students', ?1)", {field});
    sqlRows(file, "INSERT INTO indexed_pairs VALUES ('students', 'schoolId', 'updatedAt')");
    for (const StoredRow& row : earlierSchemaRows) {
        // The columns are named because the third schema has an integer key in front. Left out,
        // SQLite assigns it. The document goes in before its index rows, whose statements look
        // that key up.
        sqlRows(file, "INSERT INTO documents (collection, id, data, version) VALUES (?1, ?2, ?3, ?4)",
                {row.collection, row.id, encodeDocument(row.data), row.version});
        // The notes get documents but no index rows, so the store also has a collection that no
        // query has indexed yet.
        if (row.collection != "students") continue;
        for (const QString& field : earlierSchemaStudentFields)
            if (const auto value = fieldIndexValue(row.data, field))
                sqlRows(file, schema.fieldRowSql, {field, qint64{value->rank}, value->value, row.id});
        // A pair row needs both values, so a document that lacks either would get none. All five
        // students have both.
        const auto school = fieldIndexValue(row.data, "schoolId");
        const auto updated = fieldIndexValue(row.data, "updatedAt");
        if (school && updated)
            sqlRows(file, schema.pairRowSql,
                    {QStringLiteral("schoolId"), qint64{school->rank}, school->value, row.id,
                     QStringLiteral("updatedAt"), qint64{updated->rank}, updated->value});
    }
}

// The index rows by the names of their collection and fields, before the upgrade and after it.
const char* const earlierFieldRowsSql =
    "SELECT collection, field, rank, hex(value), id FROM field_index ORDER BY 1, 2, 3, 4, 5";
// Sorting by every column gives the rows one fixed order, so lists taken before and after the
// upgrade can be compared directly.
const char* const earlierPairRowsSql =
    "SELECT collection, equal_field, equal_rank, hex(equal_value), order_field, "
    "order_rank, hex(order_value), id FROM pair_index ORDER BY 1, 2, 3, 4, 5, 6, 7, 8";
// After the upgrade the rows hold an index_key in place of the names, and the join brings the
// names back. The columns match those of the earlier statement. A row whose key is not declared
// drops out of the join and makes the lists differ.
const char* const upgradedFieldRowsSql =
    "SELECT k.collection, k.field, f.rank, hex(f.value), f.id FROM field_index AS f "
    "JOIN indexed_fields AS k USING (index_key) ORDER BY 1, 2, 3, 4, 5";
const char* const upgradedPairRowsSql =
    "SELECT k.collection, k.equal_field, p.equal_rank, hex(p.equal_value), k.order_field, p.order_rank, "
    "hex(p.order_value), p.id FROM pair_index AS p JOIN indexed_pairs AS k USING (index_key) "
    "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8";

// The store's own tables and indexes, and every row of the documents and indexes.
QStringList storeContents(const QString& file) {
    // Fits the earlier schemas only, as its index statements name columns that the current tables
    // lack. With the tables' own SQL included, a table left behind or altered shows up as well.
    return sqlRows(file, "SELECT type, name, sql FROM sqlite_master ORDER BY name") +
           sqlRows(file, "SELECT collection, id, hex(data), version FROM documents ORDER BY collection, id") +
           sqlRows(file, earlierFieldRowsSql) + sqlRows(file, earlierPairRowsSql) +
           sqlRows(file, "SELECT * FROM counters ORDER BY name") + sqlRows(file, "SELECT * FROM schema_version");
}

class SqliteEarlierSchema : public ::testing::TestWithParam<EarlierSchema> {};

TEST_P(SqliteEarlierSchema, IsUpgradedWithNothingLost) {
    TemporaryFolder folder;
    const QString file = folder.filePath(SqliteDocumentDatabase::fileName);
    writeEarlierSchemaStore(file, GetParam());
    // Taken before the store is opened, since opening is what upgrades the file.
    const QStringList fieldRows = sqlRows(file, earlierFieldRowsSql);
    const QStringList pairRows = sqlRows(file, earlierPairRowsSql);
    // Five students with three indexed fields each would make 15 rows, but e has no firstName, so
    // there are 14. The five pair rows are one for each student.
    ASSERT_EQ(fieldRows.size(), 14);
    ASSERT_EQ(pairRows.size(), 5);

    auto backend = std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path()));
    ASSERT_TRUE(backend);
    EXPECT_EQ(sqlRows(file, "SELECT version FROM schema_version"),
              QStringList({QString::number(SqliteDocumentDatabase::schemaVersion)}));
    for (const StoredRow& row : earlierSchemaRows) {
        auto stored = backend->getDocument({}, DocumentKey{row.collection, row.id});
        // Two things are checked: that the read did not fail, and that it found a document.
        ASSERT_TRUE(stored && stored->has_value()) << row.collection.toStdString() << "/" << row.id.toStdString();
        EXPECT_EQ((*stored)->data, row.data);
        EXPECT_EQ((*stored)->version, row.version);
    }
    // Every index row is kept, and leads to its own document.
    EXPECT_EQ(sqlRows(file, upgradedFieldRowsSql), fieldRows);
    EXPECT_EQ(sqlRows(file, upgradedPairRowsSql), pairRows);
    // Lists the index rows whose key leads to no document or to one with another id. The LEFT JOIN
    // keeps a row without a document, and IS NOT counts its NULL id as different, where <> would
    // give NULL and hide the row.
    EXPECT_EQ(sqlRows(file, "SELECT f.id FROM field_index AS f LEFT JOIN documents AS d ON d.doc = f.doc "
                            "WHERE d.id IS NOT f.id UNION ALL SELECT p.id FROM pair_index AS p "
                            "LEFT JOIN documents AS d ON d.doc = p.doc WHERE d.id IS NOT p.id"),
              QStringList());
    EXPECT_EQ(sqlRows(file, "SELECT name, value FROM counters ORDER BY name"),
              QStringList({"index_generation|1", "last_version|7"}));

    DocumentDatabase db(backend);
    const CollectionReference students = db.collection("students");
    const Query school = students.whereEqualTo("schoolId", "s1");
    // The times are c 1, d 2, e 2, a 3. The tie between d and e is settled by id, and the
    // descending query turns that around as well, giving e before d.
    EXPECT_EQ(idsOf(school.orderBy("updatedAt").get()), QStringList({"c", "d", "e", "a"}));
    EXPECT_EQ(idsOf(school.orderBy("updatedAt", Query::Direction::descending).get()),
              QStringList({"a", "e", "d", "c"}));
    // The cursor stands in the middle of the tie: e has the same time as d and a greater id, so it
    // comes first, and then a with the later time.
    EXPECT_EQ(idsOf(school.orderBy("updatedAt").startAfter(*students.doc("d").get()).limit(2).get()),
              QStringList({"e", "a"}));
    // The range takes in "Kavya1" of a and "Kavya10" of d. "Kavya2" lies above the upper bound and
    // "Arjun" below the lower one.
    EXPECT_EQ(idsOf(students.whereGreaterThanOrEqualTo("firstName", "Kavya1")
                        .whereLessThanOrEqualTo("firstName", QStringLiteral("Kavya1\uF8FF"))
                        .get()),
              QStringList({"a", "d"}));
    EXPECT_EQ(*school.count(), 4);
    // The upgrade declared nothing: the queries above found their indexes.
    EXPECT_EQ(sqlRows(file, "SELECT value FROM counters WHERE name = 'index_generation'"), QStringList({"1"}));
    // A field first queried now, in a collection that had no indexes.
    EXPECT_EQ(idsOf(db.collection("notes").whereEqualTo("schoolId", "s1").orderBy("at").get()),
              QStringList({"b", "a"}));

    // Writes after the upgrade go on from the stored counter and keep the indexes.
    ASSERT_TRUE(students.doc("f").set({{"schoolId", "s1"}, {"updatedAt", Timestamp(0, 5)}}));
    ASSERT_TRUE(students.doc("a").update({{"schoolId", "s2"}}));
    ASSERT_TRUE(students.doc("c").remove());
    // The stored counter stood at 7, so the first write after the upgrade gets 8. A counter
    // started afresh would give out versions that documents already have.
    EXPECT_EQ((*backend->getDocument({}, DocumentKey{"students", "f"}))->version, 8);
    EXPECT_EQ(idsOf(school.orderBy("updatedAt").get()), QStringList({"f", "d", "e"}));
    EXPECT_EQ(idsOf(students.whereEqualTo("schoolId", "s2").orderBy("updatedAt").get()), QStringList({"b", "a"}));
}

// Both earlier stores go through the same checks, although the third schema already has integer
// document keys and the second does not.
INSTANTIATE_TEST_SUITE_P(Stores, SqliteEarlierSchema, ::testing::Values(secondSchema, thirdSchema),
                         [](const ::testing::TestParamInfo<EarlierSchema>& info) {
                             return std::string(info.param.name);
                         });

TEST(SqliteDocumentDatabase, AFailedUpgradeLeavesTheStoreAsItWas) {
    TemporaryFolder folder;
    const QString file = folder.filePath(SqliteDocumentDatabase::fileName);
    writeEarlierSchemaStore(file, secondSchema);
    // A table in the way of the upgrade's own stops it part way.
    runSql(file, "CREATE TABLE pair_index_of_schema_2 (x)");
    // Taken after the blocking table is added, so that table is part of what must be unchanged.
    const QStringList before = storeContents(file);

    auto refused = SqliteDocumentDatabase::open(folder.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(storeContents(file), before);

    // With the obstacle gone the same file must upgrade and answer correctly, so the failed
    // attempt left nothing behind that hinders the next one.
    runSql(file, "DROP TABLE pair_index_of_schema_2");
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    EXPECT_EQ(idsOf(db.collection("students").whereEqualTo("schoolId", "s1").orderBy("updatedAt").get()),
              QStringList({"c", "d", "e", "a"}));
}

// Runs the event loop until `done` holds or `timeoutMs` pass.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before events are processed, so one that already holds returns
    // without waiting, and once more at the end, so that a change made by the last round still
    // counts.
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(SqliteDocumentDatabase, ListenerSeesCommitsOfAnotherConnection) {
    TemporaryFolder folder;
    DocumentDatabase watcher(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // A second store on the same file, with its own connection. The watcher is not told of its
    // writes within the program and has to notice the commit through the file.
    DocumentDatabase writer(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    // Declared before the registration, and so destroyed after it, because the listener writes to
    // it by reference.
    QStringList seen;
    auto registration = watcher.collection("notices").addSnapshotListener(
        [&](const PlatformResult<QuerySnapshot>& snapshot) { seen = idsOf(snapshot); });
    ASSERT_TRUE(waitFor([&] { return seen.isEmpty(); }, 1000));
    ASSERT_TRUE(writer.collection("notices").doc("n1").set({{"title", "Holiday"}}));
    // Started once the write has returned, so only the time until the listener hears of it is
    // measured.
    QElapsedTimer elapsed;
    elapsed.start();
    // The wait allows 3 seconds although the limit is 1. A notice that comes late then fails the
    // check below with the time it took, while one that never comes ends the test here.
    ASSERT_TRUE(waitFor([&] { return seen == QStringList{"n1"}; }, 3000));
    EXPECT_LT(elapsed.elapsed(), 1000);
}

} // namespace
} // namespace morvik::testing
