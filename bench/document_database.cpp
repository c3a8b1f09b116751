// The embedded document store against plain SQLite on the same rows, and the PostgreSQL backend against
// plain libpq on the same rows of a throw-away local server, in one run: writes per second while
// 100,000 student-like documents go in, then read latency on the full store. After the runs each store's
// ratio to its plain query is printed.
//
// SQLite: both sides use the same file settings (WAL journal, synchronous = FULL). The plain side keeps
// each row as JSON text with the queried fields in their own indexed columns, the usual hand-made
// layout. The document store makes its indexes on the first query that needs them; the queries run once
// on the empty store first, as a program that has run before has them, so both sides write their rows
// with the same indexes in place.
//
// PostgreSQL: both sides talk to one server (the tests' throw-away server, on 127.0.0.1) over TCP. The
// plain side is the hand-made layout again (JSONB data, the queried fields in indexed columns) written
// and read with prepared statements, one per row, in transactions of the same size.
#include "bench/bench_main.h"
#include "bench/bench_ratios.h"
#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include "support/postgres_test_server.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace morvik {
namespace {

// Times the same generated rows through the document store and through hand-written SQL, on SQLite
// and then on PostgreSQL. A row is derived from its number alone, so both sides of a pair handle
// equal data. Stores and PostgresStores are built on first use and hold the open databases with a
// row count per side; the write benchmarks advance those counts, and fullStores and
// fullPostgresStores top up what is lacking before a read. Benchmarks run in the order they are
// registered, so within a backend the batched writes meet empty stores, the single writes follow
// and the reads come last.
constexpr int documentCount = 100'000;
// Must divide documentCount: 100,000 / 500 gives 200 whole batches, so the batched benchmarks and
// fillDocuments stop at exactly 100,000 rows.
constexpr int batchSize = 500;
// Row n belongs to school n % 10, which gives each school 10,000 of the first 100,000 rows. The
// literals school-3 and school-7 in the queries rely on there being at least eight schools.
constexpr int schools = 10;
constexpr int pageSize = 200;

// The fields that the plain tables keep in columns of their own; documentOf adds the rest of the
// document around them.
struct Student {
    QString id;
    QString schoolId;
    QString firstName;
    // Microseconds since the epoch, stored as a plain integer on the SQL side and wrapped in a
    // Timestamp on the document side.
    qint64 updatedMicros;
};

// Ten names, so the name follows the last digit of the row number: rows ending in 5 are called
// Kavya, which the prefix searches count on.
const QStringList firstNames{"Aarav", "Ananya", "Arjun", "Diya",   "Ishaan",
                             "Kavya", "Meera",  "Rohan", "Saanvi", "Vihaan"};

// Builds row n without any randomness, so a later benchmark can name a row it never saw written.
// Row 125 becomes id stu000125, school-5, first name Kavya125. The zero padding to six digits
// makes ids sort as text in number order up to 999,999, and update times lie 1,000 microseconds
// apart, so no two rows share one.
Student studentNumber(int n) {
    return {QStringLiteral("stu%1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("school-%1").arg(n % schools),
            firstNames[n % firstNames.size()] + QString::number(n), 1'700'000'000'000'000 + qint64{n} * 1000};
}

// Takes n beside the student because several fields come from the number and not from the struct:
// row 34 gets ADM-34, class-10, section-2, 94 percent attendance and isActive false, since 34 is a
// multiple of 17.
DocumentMap documentOf(const Student& student, int n) {
    return {
        {"schoolId", student.schoolId},
        {"admissionNumber", QStringLiteral("ADM-%1").arg(n)},
        {"firstName", student.firstName},
        {"lastName", "Sharma"},
        {"classId", QStringLiteral("class-%1").arg(n % 12)},
        {"sectionId", QStringLiteral("section-%1").arg(n % 4)},
        {"dateOfBirth", Timestamp::fromMicrosSinceEpoch(1'300'000'000'000'000 + qint64{n} * 86'400'000'000 % 10'000)},
        {"isActive", n % 17 != 0},
        {"attendancePercent", 60.0 + n % 40},
        {"guardian", DocumentMap{{"name", "Ravi Sharma"}, {"phone", "+91 98765 43210"}}},
        {"createdAt", Timestamp::fromMicrosSinceEpoch(student.updatedMicros)},
        {"updatedAt", Timestamp::fromMicrosSinceEpoch(student.updatedMicros)}};
}

// Gives the plain side the whole document as compact JSON, the queried fields included, so its
// rows carry the same content as the store's documents.
std::string jsonOf(const DocumentMap& document) {
    return documentMapToJson(document).dump();
}

// ---- The document store's side, the same on either backend ------------------------------------------

// One batch of the next documents; `filled`: how many documents the store's writes have put in so far.
bool documentBatch(const DocumentDatabase& db, int& filled) {
    // The loop moves the caller's counter on together with i, so the next call continues with the
    // following 500 rows and no id is written twice.
    WriteBatch batch = db.batch();
    for (int i = 0; i < batchSize; ++i, ++filled) {
        const Student student = studentNumber(filled);
        batch.set(db.collection("students").doc(student.id), documentOf(student, filled));
    }
    // The batch's single commit answers for all 500 documents; callers see just success or
    // failure.
    return static_cast<bool>(batch.commit());
}

// The caller fixes the iteration count at registration, because each pass adds 500 new documents
// and the final size of the store depends on it.
void documentBatchedWrites(benchmark::State& state, const DocumentDatabase& db, int& filled) {
    for (auto _ : state)
        if (!documentBatch(db, filled)) state.SkipWithError("batch failed");
    // A rate counter is divided by the measured time: 200 iterations of 500 documents in 4 seconds
    // would show as 25,000 writes/s.
    state.counters["writes/s"] = benchmark::Counter(state.iterations() * batchSize, benchmark::Counter::kIsRate);
}

// The documents the batched writes put in, written untimed where they have not run (a filtered run of
// one benchmark): the reads and the single writes measure the full store whatever ran before them.
void fillDocuments(const DocumentDatabase& db, int& filled) {
    // Does nothing once the count has reached 100,000, so callers can ask for a full store at no
    // cost. A failed batch ends the program, as later figures would be taken on a store of the
    // wrong size.
    while (filled < documentCount)
        if (!documentBatch(db, filled)) std::abort();
}

// One document per commit, into the full store.
void documentSingleWrites(benchmark::State& state, const DocumentDatabase& db, int& filled) {
    // Stands before the timed loop, so a fill that is needed here does not count towards the
    // single writes.
    fillDocuments(db, filled);
    for (auto _ : state) {
        // Numbers start well above the filled range: with 100,000 documents in, the first single
        // write is row 200,000 and the next 200,001. Each set therefore creates a new document and
        // does not overwrite one.
        const int n = documentCount + filled++;
        const Student student = studentNumber(n);
        if (!db.collection("students").doc(student.id).set(documentOf(student, n))) state.SkipWithError("write failed");
    }
    state.counters["writes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

// The synchroniser's page: one school's documents by update time, 200 at a time, after a cursor.
void documentQueryPage(benchmark::State& state, const DocumentDatabase& db) {
    // Built once outside the loop; what is timed is adding the cursor and the limit, running the
    // query and reading its answer.
    const Query page = db.collection("students").whereEqualTo("schoolId", "school-3").orderBy("updatedAt");
    // Row 40,003 ends in 3 and so lies in school-3, as the cursor must. The page after it holds
    // rows 40,013 to 42,003, every tenth number, which leaves plenty of rows for a full 200.
    auto cursor = db.collection("students").doc(studentNumber(40'003).id).get();
    for (auto _ : state) {
        auto result = page.startAfter(*cursor).limit(pageSize).get();
        // A page that is not exactly 200 long means the store was not filled as expected, and its
        // time would not compare with the plain query's.
        if (!result || result->size() != pageSize) state.SkipWithError("short page");
        // Keeps the compiler from dropping work whose result is otherwise unused.
        benchmark::DoNotOptimize(result);
    }
}

void documentGetById(benchmark::State& state, const DocumentDatabase& db) {
    // Row 54,321 lies inside the first 100,000, so it is there whether or not the single writes
    // have run.
    const DocumentReference document = db.collection("students").doc(studentNumber(54'321).id);
    for (auto _ : state) {
        auto result = document.get();
        // Two separate failures: the read itself may fail, or it may succeed and find no document.
        if (!result || !result->exists()) state.SkipWithError("missing");
        benchmark::DoNotOptimize(result);
    }
}

void documentCountSchool(benchmark::State& state, const DocumentDatabase& db) {
    const Query school = db.collection("students").whereEqualTo("schoolId", "school-7");
    for (auto _ : state) {
        // Only a failed call is caught; the number is not compared, since it depends on which
        // writes ran. It is 10,000 on the filled store and 10,200 after 2,000 single writes.
        auto count = school.count();
        if (!count) state.SkipWithError("count failed");
        benchmark::DoNotOptimize(count);
    }
}

// ---- The two stores, filled by the write benchmarks and read by the rest -----------------------------

struct Stores {
    // Declared first so that it is destroyed last: the raw connection is closed in the destructor
    // body, then db goes, and only then is the folder with their files removed.
    QTemporaryDir folder;
    std::optional<DocumentDatabase> db;
    sqlite3* raw = nullptr;
    // Counts the documents written through db, apart from rawFilled, because a filtered run may
    // write to one side and not the other.
    int docdbFilled = 0;
    int rawFilled = 0;

    // Runs inside the first call of stores(), so it must use its own members. The free function
    // prepare calls stores() again and would enter the static's initialisation a second time.
    Stores() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db.emplace(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        const QByteArray rawFile = QDir(folder.path()).filePath("raw.sqlite3").toUtf8();
        // The result is not looked at here; if the open fails, the exec that follows fails on the
        // handle and aborts.
        sqlite3_open(rawFile.constData(), &raw);
        // The index on school_id, updated_at and id serves the page query whole: equality on the
        // school, then the order and the cursor. Its first column alone also serves the count.
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
             "CREATE TABLE students (id TEXT PRIMARY KEY, school_id TEXT, first_name TEXT, updated_at INTEGER, data "
             "TEXT);"
             "CREATE INDEX students_by_school ON students (school_id, updated_at, id);"
             "CREATE INDEX students_by_name ON students (first_name);");
        const CollectionReference students = db->collection("students");
        // The three queries have the shapes of the page, the prefix search and the count. On an
        // empty store they succeed with no rows, so only a real failure aborts.
        if (!students.whereEqualTo("schoolId", "school-0").orderBy("updatedAt").limit(1).get() ||
            !students.whereGreaterThanOrEqualTo("firstName", "A").limit(1).get() ||
            !students.whereEqualTo("schoolId", "school-0").count())
            std::abort();
    }
    // SQLite refuses to close a connection that still has prepared statements, so each function
    // that prepares one finalizes it before it returns.
    ~Stores() { sqlite3_close(raw); }

    void exec(const char* sql) const {
        if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
};

// Built at the first call and kept until the program exits, so the write, read and fill functions
// share one set of databases and counts.
Stores& stores() {
    static Stores instance;
    return instance;
}

// Binds and runs a prepared INSERT for row n and leaves it reset for the next row. It opens no
// transaction, so the caller decides how many rows share a commit. An id already in the table
// breaks the primary key and aborts the program.
void insertRaw(sqlite3_stmt* insert, int n) {
    const Student student = studentNumber(n);
    const QByteArray id = student.id.toUtf8();
    const QByteArray school = student.schoolId.toUtf8();
    const QByteArray name = student.firstName.toUtf8();
    // Building the document and its JSON is part of the timed work, as the document side also
    // builds its document inside its loop.
    const std::string data = jsonOf(documentOf(student, n));
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement keeps no pointer to these
    // local arrays after the function returns.
    sqlite3_bind_text(insert, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, school.constData(), static_cast<int>(school.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, student.updatedMicros);
    sqlite3_bind_text(insert, 5, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
}

// The caller owns the statement and must finalize it. The SQL is compiled once per benchmark,
// outside the timed loop.
sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(stores().raw, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
    return statement;
}

// The stores as the batched writes leave them, the document store's too: what every later benchmark
// reads or writes into.
Stores& fullStores() {
    Stores& s = stores();
    fillDocuments(*s.db, s.docdbFilled);
    if (s.rawFilled >= documentCount) return s;
    sqlite3_stmt* insert = prepare("INSERT INTO students VALUES (?1, ?2, ?3, ?4, ?5)");
    // One transaction around the whole fill costs one commit; without it every row would be a
    // commit of its own, with a sync to disk under synchronous = FULL.
    s.exec("BEGIN IMMEDIATE");
    while (s.rawFilled < documentCount)
        insertRaw(insert, s.rawFilled++);
    s.exec("COMMIT");
    sqlite3_finalize(insert);
    return s;
}

// ---- Writes -----------------------------------------------------------------------------------------

void DocdbBatchedWrites(benchmark::State& state) {
    documentBatchedWrites(state, *stores().db, stores().docdbFilled);
}
// Real time is measured because a commit waits for the disk, and CPU time would leave that wait
// out.
BENCHMARK(DocdbBatchedWrites)->Iterations(documentCount / batchSize)->UseRealTime()->Unit(benchmark::kMillisecond);

// Must run before the single inserts. After those rawFilled is 102,000 and rows 200,000 to 201,999
// exist; 200 further batches would reach row 201,999, meet those ids and abort.
void RawBatchedInserts(benchmark::State& state) {
    Stores& s = stores();
    sqlite3_stmt* insert = prepare("INSERT INTO students VALUES (?1, ?2, ?3, ?4, ?5)");
    for (auto _ : state) {
        s.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < batchSize; ++i)
            insertRaw(insert, s.rawFilled++);
        s.exec("COMMIT");
    }
    sqlite3_finalize(insert);
    state.counters["writes/s"] = benchmark::Counter(state.iterations() * batchSize, benchmark::Counter::kIsRate);
}
BENCHMARK(RawBatchedInserts)->Iterations(documentCount / batchSize)->UseRealTime()->Unit(benchmark::kMillisecond);

void DocdbSingleWrites(benchmark::State& state) {
    documentSingleWrites(state, *stores().db, stores().docdbFilled);
}
BENCHMARK(DocdbSingleWrites)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void RawSingleInserts(benchmark::State& state) {
    Stores& s = fullStores();
    sqlite3_stmt* insert = prepare("INSERT INTO students VALUES (?1, ?2, ?3, ?4, ?5)");
    for (auto _ : state) {
        // Takes the write lock at once, and the COMMIT after a single row makes each iteration pay
        // for a full commit.
        s.exec("BEGIN IMMEDIATE");
        insertRaw(insert, documentCount + s.rawFilled++);
        s.exec("COMMIT");
    }
    sqlite3_finalize(insert);
    state.counters["writes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(RawSingleInserts)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- Reads on the full store ------------------------------------------------------------------------

void DocdbQueryPage(benchmark::State& state) {
    documentQueryPage(state, *fullStores().db);
}
BENCHMARK(DocdbQueryPage)->Unit(benchmark::kMicrosecond);

void RawSelectPage(benchmark::State& state) {
    fullStores();
    // Spells out the cursor as a later time, or the same time and a greater id, which matches the
    // sort order, so rows with equal times are neither skipped nor repeated across pages.
    sqlite3_stmt* select = prepare("SELECT id, data FROM students WHERE school_id = ?1 AND (updated_at > ?2 OR "
                                   "(updated_at = ?2 AND id > ?3)) ORDER BY updated_at, id LIMIT ?4");
    const Student after = studentNumber(40'003);
    const QByteArray afterId = after.id.toUtf8();
    for (auto _ : state) {
        // SQLITE_STATIC avoids a copy; it holds because the literal and afterId outlive the
        // statement. Binding is repeated in the loop so that passing the parameters is part of the
        // measured query.
        sqlite3_bind_text(select, 1, "school-3", -1, SQLITE_STATIC);
        sqlite3_bind_int64(select, 2, after.updatedMicros);
        sqlite3_bind_text(select, 3, afterId.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(select, 4, pageSize);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Fetches the JSON text of each row but does not parse it.
            benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
            ++rows;
        }
        // A statement must be reset before it can be bound again, which the next iteration does at
        // once.
        sqlite3_reset(select);
        if (rows != pageSize) state.SkipWithError("short page");
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawSelectPage)->Unit(benchmark::kMicrosecond);

// The student search: first names beginning with a prefix, at most 10.
void DocdbPrefixSearch(benchmark::State& state) {
    // Expresses the prefix as a range that an index on firstName can serve. U+F8FF sorts above
    // letters and digits, so Kavya125 and Kavya12995 fall inside and Kavya13 outside. The filled
    // rows hold 111 such names, so the limit of 10 is always met.
    const Query search = fullStores()
                             .db->collection("students")
                             .whereGreaterThanOrEqualTo("firstName", "Kavya12")
                             .whereLessThanOrEqualTo("firstName", QStringLiteral("Kavya12\uF8FF"))
                             .limit(10);
    for (auto _ : state) {
        auto result = search.get();
        if (!result || result->size() != 10) state.SkipWithError("short result");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(DocdbPrefixSearch)->Unit(benchmark::kMicrosecond);

void RawPrefixSearch(benchmark::State& state) {
    fullStores();
    sqlite3_stmt* select = prepare(
        "SELECT id, data FROM students WHERE first_name >= ?1 AND first_name <= ?2 ORDER BY first_name, id LIMIT 10");
    // In UTF-8 the closing character starts with byte EF, above any ASCII byte, and SQLite's
    // default text comparison goes byte by byte. The array lives outside the loop because it is
    // bound without a copy.
    const QByteArray high = QStringLiteral("Kavya12\uF8FF").toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, "Kavya12", -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, high.constData(), -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(select);
        if (rows != 10) state.SkipWithError("short result");
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawPrefixSearch)->Unit(benchmark::kMicrosecond);

void DocdbGetById(benchmark::State& state) {
    documentGetById(state, *fullStores().db);
}
BENCHMARK(DocdbGetById)->Unit(benchmark::kMicrosecond);

void RawSelectById(benchmark::State& state) {
    fullStores();
    sqlite3_stmt* select = prepare("SELECT data FROM students WHERE id = ?1");
    const QByteArray id = studentNumber(54'321).id.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, id.constData(), -1, SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("missing");
        benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
        // Only one step was taken, so the statement is still open on its row; the reset ends it
        // and with it the read.
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawSelectById)->Unit(benchmark::kMicrosecond);

void DocdbCountSchool(benchmark::State& state) {
    documentCountSchool(state, *fullStores().db);
}
BENCHMARK(DocdbCountSchool)->Unit(benchmark::kMicrosecond);

void RawCountSchool(benchmark::State& state) {
    fullStores();
    sqlite3_stmt* select = prepare("SELECT COUNT(*) FROM students WHERE school_id = ?1");
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, "school-7", -1, SQLITE_STATIC);
        // COUNT(*) gives one row even when nothing matches, so a missing row means an error and
        // not an empty school.
        if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("count failed");
        benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawCountSchool)->Unit(benchmark::kMicrosecond);

// ---- The PostgreSQL backend beside plain libpq on the same server ---------------------------------------

struct PostgresStores {
    std::optional<DocumentDatabase> db;
    pg_conn* raw = nullptr;
    int docdbFilled = 0;
    int rawFilled = 0;

    PostgresStores() {
        testing::PostgresTestServer& server = testing::PostgresTestServer::shared();
        // Starts with the server's own reason for not running; when the server does run,
        // createStore gets the same string to fill in, so one message serves both cases.
        QString failure = server.failure();
        const auto store = server.isRunning() ? server.createStore(&failure) : std::nullopt;
        if (!store) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", failure.toUtf8().constData());
            std::abort();
        }
        auto opened = PostgresDocumentDatabase::open(*store);
        if (!opened) std::abort();
        db.emplace(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        raw = PQconnectdb(store->toUtf8().constData());
        if (PQstatus(raw) != CONNECTION_OK) std::abort();
        // COLLATE "C" compares text byte by byte, as SQLite does by default, so the order does not
        // hang on the server's locale. Both statements go in one PQexec, which stops at the first
        // error and reports it.
        exec("CREATE TABLE raw_students (id text COLLATE \"C\" PRIMARY KEY, school_id text COLLATE \"C\", "
             "first_name text COLLATE \"C\", updated_at bigint, data jsonb);"
             "CREATE INDEX raw_students_by_school ON raw_students (school_id, updated_at, id);");
        // Has to follow the CREATE TABLE, since the server looks up the table and its columns when
        // it prepares a statement.
        prepare("insert", "INSERT INTO raw_students VALUES ($1, $2, $3, $4::bigint, $5::jsonb)");
        // Compares time and id as one pair, time first, which means the same as the spelled-out OR
        // in the SQLite page query and fits the index on school_id, updated_at, id.
        prepare("page", "SELECT id, data FROM raw_students WHERE school_id = $1 AND (updated_at, id) > ($2::bigint, "
                        "$3) ORDER BY updated_at, id LIMIT $4::bigint");
        prepare("byId", "SELECT data FROM raw_students WHERE id = $1");
        prepare("count", "SELECT count(*) FROM raw_students WHERE school_id = $1");
    }
    ~PostgresStores() { PQfinish(raw); }

    // For commands that return no rows; a SELECT would report another status and abort here.
    void exec(const char* sql) const {
        PGresult* result = PQexec(raw, sql);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) std::abort();
        PQclear(result);
    }
    void prepare(const char* name, const char* sql) const {
        // Passes no parameter types, so the server infers them from the columns and the casts in
        // the SQL.
        PGresult* result = PQprepare(raw, name, sql, 0, nullptr);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) std::abort();
        PQclear(result);
    }
    // Runs a prepared statement; gives its rows, -1 when it failed.
    int run(const char* name, const std::vector<QByteArray>& parameters) const {
        std::vector<const char*> values;
        // Stores pointers only, without copying: the caller's arrays must stay alive and unchanged
        // until the call returns.
        for (const QByteArray& parameter : parameters)
            values.push_back(parameter.constData());
        PGresult* result =
            PQexecPrepared(raw, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        const int rows = status == PGRES_TUPLES_OK ? PQntuples(result) : status == PGRES_COMMAND_OK ? 0 : -1;
        // Touches one value of the last row; the complete result is already in memory by then.
        if (status == PGRES_TUPLES_OK && rows > 0) benchmark::DoNotOptimize(PQgetvalue(result, rows - 1, 0));
        PQclear(result);
        return rows;
    }
    // The temporary arrays in the list live until run returns, which is as long as their pointers
    // are used. As in the SQLite version, the caller sets the transaction and a duplicate id
    // aborts.
    void insertRaw(int n) const {
        const Student student = studentNumber(n);
        if (run("insert", {student.id.toUtf8(), student.schoolId.toUtf8(), student.firstName.toUtf8(),
                           QByteArray::number(student.updatedMicros),
                           QByteArray::fromStdString(jsonOf(documentOf(student, n)))}) < 0)
            std::abort();
    }
};

// Connects on the first call, so a run filtered to the SQLite benchmarks needs no PostgreSQL
// server.
PostgresStores& postgresStores() {
    static PostgresStores instance;
    return instance;
}

// The PostgreSQL stores as their batched writes leave them (see fullStores).
PostgresStores& fullPostgresStores() {
    PostgresStores& s = postgresStores();
    fillDocuments(*s.db, s.docdbFilled);
    if (s.rawFilled >= documentCount) return s;
    // Whatever the batched inserts have not written goes in as one transaction, which saves a
    // commit per row.
    s.exec("BEGIN");
    while (s.rawFilled < documentCount)
        s.insertRaw(s.rawFilled++);
    s.exec("COMMIT");
    return s;
}

void PostgresBatchedWrites(benchmark::State& state) {
    documentBatchedWrites(state, *postgresStores().db, postgresStores().docdbFilled);
}
BENCHMARK(PostgresBatchedWrites)->Iterations(documentCount / batchSize)->UseRealTime()->Unit(benchmark::kMillisecond);

void LibpqBatchedInserts(benchmark::State& state) {
    PostgresStores& s = postgresStores();
    for (auto _ : state) {
        s.exec("BEGIN");
        for (int i = 0; i < batchSize; ++i)
            s.insertRaw(s.rawFilled++);
        s.exec("COMMIT");
    }
    state.counters["writes/s"] = benchmark::Counter(state.iterations() * batchSize, benchmark::Counter::kIsRate);
}
BENCHMARK(LibpqBatchedInserts)->Iterations(documentCount / batchSize)->UseRealTime()->Unit(benchmark::kMillisecond);

void PostgresSingleWrites(benchmark::State& state) {
    documentSingleWrites(state, *postgresStores().db, postgresStores().docdbFilled);
}
BENCHMARK(PostgresSingleWrites)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Each row in a transaction of its own, as the document store commits one document.
void LibpqSingleInserts(benchmark::State& state) {
    PostgresStores& s = fullPostgresStores();
    for (auto _ : state) {
        s.exec("BEGIN");
        // After the fill rawFilled is 100,000, so these rows start at 200,000, the same numbers
        // the document store's single writes use.
        s.insertRaw(documentCount + s.rawFilled++);
        s.exec("COMMIT");
    }
    state.counters["writes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(LibpqSingleInserts)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void PostgresQueryPage(benchmark::State& state) {
    documentQueryPage(state, *fullPostgresStores().db);
}
BENCHMARK(PostgresQueryPage)->Unit(benchmark::kMicrosecond);

void LibpqSelectPage(benchmark::State& state) {
    fullPostgresStores();
    const Student after = studentNumber(40'003);
    // Made once and reused, so the loop times the query without the cost of formatting its
    // parameters. The order follows $1 to $4: school, cursor time, cursor id, page size.
    const std::vector<QByteArray> parameters{"school-3", QByteArray::number(after.updatedMicros), after.id.toUtf8(),
                                             QByteArray::number(pageSize)};
    for (auto _ : state)
        if (postgresStores().run("page", parameters) != pageSize) state.SkipWithError("short page");
}
BENCHMARK(LibpqSelectPage)->Unit(benchmark::kMicrosecond);

void PostgresGetById(benchmark::State& state) {
    documentGetById(state, *fullPostgresStores().db);
}
BENCHMARK(PostgresGetById)->Unit(benchmark::kMicrosecond);

void LibpqSelectById(benchmark::State& state) {
    fullPostgresStores();
    const std::vector<QByteArray> parameters{studentNumber(54'321).id.toUtf8()};
    for (auto _ : state)
        if (postgresStores().run("byId", parameters) != 1) state.SkipWithError("missing");
}
BENCHMARK(LibpqSelectById)->Unit(benchmark::kMicrosecond);

void PostgresCountSchool(benchmark::State& state) {
    documentCountSchool(state, *fullPostgresStores().db);
}
BENCHMARK(PostgresCountSchool)->Unit(benchmark::kMicrosecond);

void LibpqCountSchool(benchmark::State& state) {
    fullPostgresStores();
    const std::vector<QByteArray> parameters{"school-7"};
    // Checks for the single row a count returns, not for the number in it.
    for (auto _ : state)
        if (postgresStores().run("count", parameters) != 1) state.SkipWithError("count failed");
}
BENCHMARK(LibpqCountSchool)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    // The document store's benchmark stands first in each pair and its plain counterpart second.
    // BENCHMARK names a benchmark after its function, so renaming a function means changing its
    // string here too.
    morvik::BenchRatioReporter reporter({{"DocdbBatchedWrites", "RawBatchedInserts"},
                                         {"DocdbSingleWrites", "RawSingleInserts"},
                                         {"DocdbQueryPage", "RawSelectPage"},
                                         {"DocdbPrefixSearch", "RawPrefixSearch"},
                                         {"DocdbGetById", "RawSelectById"},
                                         {"DocdbCountSchool", "RawCountSchool"},
                                         {"PostgresBatchedWrites", "LibpqBatchedInserts"},
                                         {"PostgresSingleWrites", "LibpqSingleInserts"},
                                         {"PostgresQueryPage", "LibpqSelectPage"},
                                         {"PostgresGetById", "LibpqSelectById"},
                                         {"PostgresCountSchool", "LibpqCountSchool"}});
    // The callback holds the reporter by reference, which works because the reporter lives in main
    // until runBenchmarks has returned.
    return morvik::runBenchmarks(argc, argv, &reporter, [&reporter] { reporter.printRatios(); });
}
