// The embedded document store against plain SQLite on the same rows, in one run: writes per second
// while 100,000 student-like documents go in, then read latency on the full store.
//
// Both sides use the same file settings (WAL journal, synchronous = FULL). The plain side keeps each
// row as JSON text with the queried fields in their own indexed columns, the usual hand-made layout.
// The document store makes its indexes on the first query that needs them; the queries run once on
// the empty store first, as a program that has run before has them, so both sides write their rows
// with the same indexes in place.
#include "document_database/sqlite_document_database.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

constexpr int documentCount = 100'000;
constexpr int batchSize = 500;
constexpr int schools = 10;
constexpr int pageSize = 200;

struct Student {
    QString id;
    QString schoolId;
    QString firstName;
    qint64 updatedMicros;
};

const QStringList firstNames{"Aarav", "Ananya", "Arjun", "Diya",   "Ishaan",
                             "Kavya", "Meera",  "Rohan", "Saanvi", "Vihaan"};

Student studentNumber(int n) {
    return {QStringLiteral("stu%1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("school-%1").arg(n % schools),
            firstNames[n % firstNames.size()] + QString::number(n), 1'700'000'000'000'000 + qint64{n} * 1000};
}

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

std::string jsonOf(const DocumentMap& document) {
    return documentMapToJson(document).dump();
}

// ---- The two stores, filled by the write benchmarks and read by the rest -----------------------------

struct Stores {
    QTemporaryDir folder;
    std::optional<DocumentDatabase> db;
    sqlite3* raw = nullptr;
    int docdbFilled = 0;
    int rawFilled = 0;

    Stores() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db.emplace(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        const QByteArray rawFile = QDir(folder.path()).filePath("raw.sqlite3").toUtf8();
        sqlite3_open(rawFile.constData(), &raw);
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
             "CREATE TABLE students (id TEXT PRIMARY KEY, school_id TEXT, first_name TEXT, updated_at INTEGER, data "
             "TEXT);"
             "CREATE INDEX students_by_school ON students (school_id, updated_at, id);"
             "CREATE INDEX students_by_name ON students (first_name);");
        const CollectionReference students = db->collection("students");
        if (!students.whereEqualTo("schoolId", "school-0").orderBy("updatedAt").limit(1).get() ||
            !students.whereGreaterThanOrEqualTo("firstName", "A").limit(1).get() ||
            !students.whereEqualTo("schoolId", "school-0").count())
            std::abort();
    }
    ~Stores() { sqlite3_close(raw); }

    void exec(const char* sql) const {
        if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
};

Stores& stores() {
    static Stores instance;
    return instance;
}

void insertRaw(sqlite3_stmt* insert, int n) {
    const Student student = studentNumber(n);
    const QByteArray id = student.id.toUtf8();
    const QByteArray school = student.schoolId.toUtf8();
    const QByteArray name = student.firstName.toUtf8();
    const std::string data = jsonOf(documentOf(student, n));
    sqlite3_bind_text(insert, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, school.constData(), static_cast<int>(school.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, student.updatedMicros);
    sqlite3_bind_text(insert, 5, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
}

sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(stores().raw, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
    return statement;
}

// ---- Writes -----------------------------------------------------------------------------------------

void DocdbBatchedWrites(benchmark::State& state) {
    Stores& s = stores();
    for (auto _ : state) {
        WriteBatch batch = s.db->batch();
        for (int i = 0; i < batchSize; ++i, ++s.docdbFilled) {
            const Student student = studentNumber(s.docdbFilled);
            batch.set(s.db->collection("students").doc(student.id), documentOf(student, s.docdbFilled));
        }
        if (!batch.commit()) state.SkipWithError("batch failed");
    }
    state.counters["writes/s"] = benchmark::Counter(state.iterations() * batchSize, benchmark::Counter::kIsRate);
}
BENCHMARK(DocdbBatchedWrites)->Iterations(documentCount / batchSize)->UseRealTime()->Unit(benchmark::kMillisecond);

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

// One document per commit, into the full store.
void DocdbSingleWrites(benchmark::State& state) {
    Stores& s = stores();
    for (auto _ : state) {
        const int n = documentCount + s.docdbFilled++;
        const Student student = studentNumber(n);
        if (!s.db->collection("students").doc(student.id).set(documentOf(student, n)))
            state.SkipWithError("write failed");
    }
    state.counters["writes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(DocdbSingleWrites)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void RawSingleInserts(benchmark::State& state) {
    Stores& s = stores();
    sqlite3_stmt* insert = prepare("INSERT INTO students VALUES (?1, ?2, ?3, ?4, ?5)");
    for (auto _ : state) {
        s.exec("BEGIN IMMEDIATE");
        insertRaw(insert, documentCount + s.rawFilled++);
        s.exec("COMMIT");
    }
    sqlite3_finalize(insert);
    state.counters["writes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(RawSingleInserts)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- Reads on the full store ------------------------------------------------------------------------

// The synchroniser's page: one school's documents by update time, 200 at a time, after a cursor.
void DocdbQueryPage(benchmark::State& state) {
    Stores& s = stores();
    const Query page = s.db->collection("students").whereEqualTo("schoolId", "school-3").orderBy("updatedAt");
    auto cursor = s.db->collection("students").doc(studentNumber(40'003).id).get();
    for (auto _ : state) {
        auto result = page.startAfter(*cursor).limit(pageSize).get();
        if (!result || result->size() != pageSize) state.SkipWithError("short page");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(DocdbQueryPage)->Unit(benchmark::kMicrosecond);

void RawSelectPage(benchmark::State& state) {
    sqlite3_stmt* select = prepare("SELECT id, data FROM students WHERE school_id = ?1 AND (updated_at > ?2 OR "
                                   "(updated_at = ?2 AND id > ?3)) ORDER BY updated_at, id LIMIT ?4");
    const Student after = studentNumber(40'003);
    const QByteArray afterId = after.id.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, "school-3", -1, SQLITE_STATIC);
        sqlite3_bind_int64(select, 2, after.updatedMicros);
        sqlite3_bind_text(select, 3, afterId.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(select, 4, pageSize);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
            ++rows;
        }
        sqlite3_reset(select);
        if (rows != pageSize) state.SkipWithError("short page");
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawSelectPage)->Unit(benchmark::kMicrosecond);

// The student search: first names beginning with a prefix, at most 10.
void DocdbPrefixSearch(benchmark::State& state) {
    const Query search = stores()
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
    sqlite3_stmt* select = prepare(
        "SELECT id, data FROM students WHERE first_name >= ?1 AND first_name <= ?2 ORDER BY first_name, id LIMIT 10");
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
    const DocumentReference document = stores().db->collection("students").doc(studentNumber(54'321).id);
    for (auto _ : state) {
        auto result = document.get();
        if (!result || !result->exists()) state.SkipWithError("missing");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(DocdbGetById)->Unit(benchmark::kMicrosecond);

void RawSelectById(benchmark::State& state) {
    sqlite3_stmt* select = prepare("SELECT data FROM students WHERE id = ?1");
    const QByteArray id = studentNumber(54'321).id.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, id.constData(), -1, SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("missing");
        benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawSelectById)->Unit(benchmark::kMicrosecond);

void DocdbCountSchool(benchmark::State& state) {
    const Query school = stores().db->collection("students").whereEqualTo("schoolId", "school-7");
    for (auto _ : state) {
        auto count = school.count();
        if (!count) state.SkipWithError("count failed");
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(DocdbCountSchool)->Unit(benchmark::kMicrosecond);

void RawCountSchool(benchmark::State& state) {
    sqlite3_stmt* select = prepare("SELECT COUNT(*) FROM students WHERE school_id = ?1");
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, "school-7", -1, SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("count failed");
        benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
}
BENCHMARK(RawCountSchool)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace morvik

BENCHMARK_MAIN();
