// The local store on tables of realistic student rows, beside plain nlohmann encoding and parsing and a
// plain search loop over the same rows; and the load of a year of attendance (the rows the attendance
// repository writes) beside a bare simdjson parse of the same file, with the memory the load takes, and
// that load as the program starts it, off the event loop, with the loop's longest pass meanwhile; and the
// cost a snapshot (taken by every rewrite) adds to the next change of a large table; the stores of a first
// download's pages of attendance, with the longest one; and the growth of the index of a field with a
// value per row beside the id map's.
#include "bench/bench_main.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "bench/process_memory.h"
#include "bench/year_of_attendance.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_field_index.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/sync/downloaded_row.h"
#include "app/core/offline/store/row_text.h"
#include "app/features/attendance/data/attendance_dto.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <simdjson.h>

#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>

namespace morvik {
namespace {

const std::vector<std::string> firstNames = {
    "Aarav", "Vivaan", "Aditya", "Vihaan", "Arjun", "Sai",   "Reyansh", "Ayaan", "Krishna", "Ishaan", "Ananya",
    "Diya",  "Aadhya", "Saanvi", "Pari",   "Anika", "Navya", "Myra",    "Sara",  "Alisha",  "Kavya",  "Meera"};
const std::vector<std::string> lastNames = {"Sharma", "Verma", "Iyer",  "Reddy", "Nair",  "Gupta",    "Patel", "Khan",
                                            "Das",    "Mehta", "Joshi", "Rao",   "Singh", "Kulkarni", "Menon"};

// One student row as the synchroniser stores it: the indexed fields on the row, the record in `payload`.
Json studentRow(int index, std::mt19937& random) {
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::string id = "st-" + std::to_string(index);
    const std::string first = pick(firstNames);
    const std::string last = pick(lastNames);
    const std::string classId = "class-" + std::to_string(1 + random() % 12);
    const std::string sectionId = classId + "-" + std::string(1, static_cast<char>('A' + random() % 4));
    const std::string updatedAt = "2026-0" + std::to_string(1 + random() % 9) + "-1" + std::to_string(random() % 10) +
                                  "T10:" + std::to_string(10 + random() % 50) + ":00.000";
    Json payload = {
        {"id", id},
        {"admissionNumber", "ADM" + std::to_string(100000 + index)},
        {"rollNumber", std::to_string(1 + random() % 60)},
        {"firstName", first},
        {"lastName", last},
        {"gender", random() % 2 ? "male" : "female"},
        {"dateOfBirth", "2012-04-1" + std::to_string(random() % 10)},
        {"bloodGroup", "B+"},
        {"fatherName", pick(firstNames) + " " + last},
        {"motherName", pick(firstNames) + " " + last},
        {"phone", "98" + std::to_string(10000000 + random() % 89999999)},
        {"email", first + "." + last + "@example.in"},
        {"address", std::to_string(1 + random() % 300) + ", MG Road, Ward " + std::to_string(random() % 40)},
        {"city", "Pune"},
        {"state", "Maharashtra"},
        {"pinCode", "4110" + std::to_string(10 + random() % 80)},
        {"classId", classId},
        {"sectionId", sectionId},
        {"schoolId", "school-1"},
        {"isActive", true}};
    return {{"id", id},
            {"name", first + " " + last},
            {"schoolId", "school-1"},
            {"classId", classId},
            {"sectionId", sectionId},
            {"admissionNo", "ADM" + std::to_string(100000 + index)},
            {"payload", std::move(payload)},
            {"dirty", false},
            {"syncStatus", "synced"},
            {"createdAt", updatedAt},
            {"updatedAt", updatedAt},
            {"version", 1}};
}

// The rows of a table of `size` rows, their file, and a store over it, made once per size.
struct Table {
    std::vector<Json> rows;
    QTemporaryDir folder;
    QString filePath;
    QByteArray fileBytes;
};

Table& table(int size) {
    static std::map<int, std::unique_ptr<Table>> tables;
    auto& made = tables[size];
    if (!made) {
        made = std::make_unique<Table>();
        std::mt19937 random(size);
        for (int i = 0; i < size; ++i)
            made->rows.push_back(studentRow(i, random));
        LocalDatabase db(std::make_unique<FileLocalDatabase>(made->folder.path()));
        db.initialize();
        (void)db.putAll(LocalEntityType::student, made->rows);
        (void)db.flush();
        made->filePath = QDir(made->folder.path()).filePath("student.json");
        QFile file(made->filePath);
        file.open(QIODevice::ReadOnly);
        made->fileBytes = file.readAll();
    }
    return *made;
}

std::unique_ptr<LocalDatabase> loadedStore(int size) {
    auto db = std::make_unique<LocalDatabase>(std::make_unique<FileLocalDatabase>(table(size).folder.path()));
    db->initialize();
    return db;
}

void fileCounters(benchmark::State& state, int size) {
    state.counters["rows"] = size;
    state.counters["fileMB"] = static_cast<double>(table(size).fileBytes.size()) / 1e6;
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void Load(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    table(size);
    for (auto _ : state) {
        auto db = loadedStore(size);
        benchmark::DoNotOptimize(db);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    fileCounters(state, size);
}

void PlainNlohmannParse(benchmark::State& state) {
    const auto& bytes = table(static_cast<int>(state.range(0))).fileBytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size()));
}

void PlainNlohmannDump(benchmark::State& state) {
    const auto& bytes = table(static_cast<int>(state.range(0))).fileBytes;
    const auto parsed = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(parsed.dump());
}

Json changedRow(int size, int i) {
    Json row = table(size).rows[static_cast<std::size_t>(i % size)];
    row["name"] = "Changed " + std::to_string(i);
    return row;
}

// The put alone: memory changes, the rewrite is only scheduled.
void Put(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto db = loadedStore(size);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(db->put(LocalEntityType::student, changedRow(size, i++)));
}

// The rewrite that follows a put: the whole table file written atomically.
void Rewrite(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto db = loadedStore(size);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)db->put(LocalEntityType::student, changedRow(size, i++));
        state.ResumeTiming();
        benchmark::DoNotOptimize(db->flush());
    }
}

void PutAllThousand(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto db = loadedStore(size);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Json> rows;
        for (int i = 0; i < 1000; ++i)
            rows.push_back(changedRow(size, round * 1000 + i));
        ++round;
        state.ResumeTiming();
        benchmark::DoNotOptimize(db->putAll(LocalEntityType::student, rows));
        benchmark::DoNotOptimize(db->flush());
    }
}

// A change to a table of `size` rows right after a snapshot of it was taken (with `snapshot` 1; each rewrite
// takes one): the table copies its list of references to the rows, never a row. With 0, the same change
// without a snapshot.
void ChangeAfterSnapshot(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool snapshot = state.range(1) != 0;
    LocalDatabase db(std::make_unique<LocalDatabaseMemory>());
    std::vector<Json> rows;
    rows.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        rows.push_back({{"id", "att-" + std::to_string(i)}, {"status", "present"}});
    if (!db.putAll(LocalEntityType::attendance, rows)) state.SkipWithError("not stored");
    rows.clear();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<LocalTableSnapshot> taken;
        if (snapshot) taken = db.snapshot(LocalEntityType::attendance);
        const Json changed = {{"id", "att-" + std::to_string(i++ % size)}, {"status", "absent"}};
        state.ResumeTiming();
        benchmark::DoNotOptimize(db.put(LocalEntityType::attendance, changed));
        state.PauseTiming();
        taken.reset();
        state.ResumeTiming();
    }
}

const QString searchText = QStringLiteral("alisha");

void QueryWithSearch(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto db = loadedStore(size);
    LocalQuery query;
    query.search = searchText;
    query.searchFields = {QStringLiteral("firstName"), QStringLiteral("name")};
    query.limit = 500;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto rows = db->query(LocalEntityType::student, query);
        found = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["found"] = static_cast<double>(found);
}

// The same search written plainly: every row's fields, then its payload's, lower-cased and searched.
void PlainSearchLoop(benchmark::State& state) {
    const auto& rows = table(static_cast<int>(state.range(0))).rows;
    const std::string needle = searchText.toStdString();
    const auto fieldMatches = [&](const Json& object, const char* field) {
        const auto it = object.find(field);
        return it != object.end() && it->is_string() &&
               lowerCaseText(it->get<std::string>()).find(needle) != std::string::npos;
    };
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<const Json*> matches;
        for (const auto& row : rows) {
            const auto payload = row.find("payload");
            for (const char* field : {"firstName", "name"})
                if (fieldMatches(row, field) || (payload != row.end() && fieldMatches(*payload, field))) {
                    matches.push_back(&row);
                    break;
                }
        }
        found = matches.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["found"] = static_cast<double>(found);
}

// One attendance row as the attendance repository mirrors a cloud record.
Json attendanceRow(int index, std::mt19937& random) {
    const int savedAfterNine = static_cast<int>(random() % 3600);
    const int roll = static_cast<int>(random() % 100);
    const AttendanceRecord record = bench::yearOfAttendanceRecord(index, QStringLiteral("att-%1").arg(index),
                                                                  QStringLiteral("school-1"), roll, savedAfterNine);
    return attendanceRecordRow(record, false, *record.updatedAt);
}

// A folder holding only an attendance table of `size` rows, written through the store; the rows
// themselves are not kept, so that they do not weigh on the memory a load is measured with.
struct AttendanceTable {
    QTemporaryDir folder;
    QString filePath;
    std::size_t fileBytes = 0;
};

AttendanceTable& attendanceTable(int size) {
    static std::map<int, std::unique_ptr<AttendanceTable>> tables;
    auto& made = tables[size];
    if (!made) {
        made = std::make_unique<AttendanceTable>();
        {
            std::mt19937 random(size);
            std::vector<Json> rows;
            rows.reserve(static_cast<std::size_t>(size));
            for (int i = 0; i < size; ++i)
                rows.push_back(attendanceRow(i, random));
            LocalDatabase db(std::make_unique<FileLocalDatabase>(made->folder.path()));
            db.initialize();
            (void)db.putAll(LocalEntityType::attendance, rows);
            (void)db.flush();
        }
        made->filePath = QDir(made->folder.path()).filePath("attendance.json");
        made->fileBytes = static_cast<std::size_t>(QFile(made->filePath).size());
        malloc_trim(0);
    }
    return *made;
}

double bareSimdjsonParseSeconds(const QString& path) {
    auto content = simdjson::padded_string::load(path.toStdString());
    simdjson::dom::parser parser;
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        simdjson::dom::element document;
        if (parser.parse(content.value()).get(document)) return 0;
        benchmark::DoNotOptimize(document);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The load of the attendance table, with the bare parse of its file measured in the same run, and the
// processor time the load spent on all its threads. Memory: the peak above what was resident before the
// load, and what the loaded store keeps, beside the file. The figures at 2, 4 and all cores ("cores"):
//   taskset -c 0,1 build/bench/bench_local_store --benchmark_filter='LoadAttendance/400000'
//   taskset -c 0-3 build/bench/bench_local_store --benchmark_filter='LoadAttendance/400000'
//   build/bench/bench_local_store --benchmark_filter='LoadAttendance/400000'
// (the reading pool sizes itself to the cores the process may run on).
void LoadAttendance(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const auto& made = attendanceTable(size);
    const double bareSeconds = bareSimdjsonParseSeconds(made.filePath);
    malloc_trim(0);
    double peakBytes = 0;
    double keptBytes = 0;
    double loadSeconds = 0;
    double loadProcessorSeconds = 0;
    for (auto _ : state) {
        const double before = bench::residentBytes();
        bench::resetPeakResidentMemory();
        const double processorStart = bench::processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto db = std::make_unique<LocalDatabase>(std::make_unique<FileLocalDatabase>(made.folder.path()));
        db->initialize();
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        loadProcessorSeconds += bench::processorSeconds() - processorStart;
        peakBytes = std::max(peakBytes, bench::peakResidentBytes() - before);
        keptBytes = std::max(keptBytes, bench::residentBytes() - before);
        benchmark::DoNotOptimize(db->count(LocalEntityType::attendance));
        state.PauseTiming();
        db.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    const double fileBytes = static_cast<double>(made.fileBytes);
    state.counters["rows"] = size;
    state.counters["fileMB"] = fileBytes / 1e6;
    const double meanLoadSeconds = loadSeconds / static_cast<double>(state.iterations());
    state.counters["loadMs"] = meanLoadSeconds * 1e3;
    state.counters["loadCpuMs"] = loadProcessorSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["cores"] = QThread::idealThreadCount();
    state.counters["bareParseMs"] = bareSeconds * 1e3;
    state.counters["xBareParse"] = meanLoadSeconds / bareSeconds;
    state.counters["loadPeakMB"] = peakBytes / 1e6;
    state.counters["peakXFile"] = peakBytes / fileBytes;
    state.counters["keptMB"] = keptBytes / 1e6;
    state.counters["keptXFile"] = keptBytes / fileBytes;
}

// The same load as the offline stack starts it: read on a worker and taken in on the event loop, with the
// longest pass of the loop meanwhile (what a window would wait for).
void LoadAttendanceInBackground(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const auto& made = attendanceTable(size);
    qint64 longestTurnNs = 0;
    for (auto _ : state) {
        auto db = std::make_unique<LocalDatabase>(std::make_unique<FileLocalDatabase>(made.folder.path()));
        const QFuture<void> loading = db->initializeInBackground();
        QElapsedTimer turn;
        while (!loading.isFinished()) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestTurnNs = std::max(longestTurnNs, turn.nsecsElapsed());
        }
        if (db->count(LocalEntityType::attendance) != size) state.SkipWithError("not all loaded");
        state.PauseTiming();
        db.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["rows"] = size;
    state.counters["longestTurnMs"] = static_cast<double>(longestTurnNs) / 1e6;
}

// A first download of `size` attendance documents into the memory store, in the pages of 500 the
// synchroniser stores (each page made beforehand, untimed, as the download makes it from the cloud's
// documents): the mean store of a page and the longest, each one turn of a desk's event loop.
void StoreDownloadedAttendancePages(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    constexpr int pageRows = 500;
    const SyncDownloadTarget target{collections::attendance, LocalEntityType::attendance, std::nullopt};
    const QString school = QStringLiteral("school-1");
    double longestPageSeconds = 0;
    double storedSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LocalDatabaseMemory db;
        db.initialize();
        std::mt19937 random(size);
        for (int first = 0; first < size; first += pageRows) {
            std::vector<DocumentMap> rows;
            rows.reserve(pageRows);
            for (int index = first; index < std::min(size, first + pageRows); ++index) {
                const QString id = QStringLiteral("att-%1").arg(index, 6, 10, QLatin1Char('0'));
                const auto record = bench::yearOfAttendanceRecord(index, id, school, static_cast<int>(random() % 100),
                                                                  static_cast<int>(random() % 3600));
                rows.push_back(downloadedRow(target, id, attendanceRecordToDocument(record), school));
            }
            const auto start = std::chrono::steady_clock::now();
            if (!db.putAllDocuments(LocalEntityType::attendance, std::move(rows))) state.SkipWithError("not stored");
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            longestPageSeconds = std::max(longestPageSeconds, seconds);
            storedSeconds += seconds;
        }
        if (db.count(LocalEntityType::attendance) != size) state.SkipWithError("not all stored");
        state.ResumeTiming();
    }
    const double pages = static_cast<double>(state.iterations()) * ((size + pageRows - 1) / pageRows);
    state.counters["rows"] = size;
    state.counters["storedMs"] = storedSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["meanPageMs"] = storedSeconds / pages * 1e3;
    state.counters["longestPageMs"] = longestPageSeconds * 1e3;
}

// `size` rows of distinct names added one by one to the index of the name field, and their ids to an
// id map: the longest single add of each (the index's entries move a few at a time as it grows, the id
// map's all at once). Beside it, the memory the index keeps a value (with its row links), and that of a
// node-based map of the same texts with the same links, the index's former layout, as the baseline.
void IndexGrowth(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    LocalRowSlots slots;
    slots.reserve(size);
    for (int i = 0; i < size; ++i) {
        const std::string id = "att-" + std::to_string(i);
        slots.append(std::make_shared<const LocalRow>(LocalRow::written(id, "{\"name\":\"" + id + "\"}").value()));
    }
    double longestIndexAdd = 0;
    double longestIdInsert = 0;
    double indexBytes = 0;
    double nodeMapBytes = 0;
    for (auto _ : state) {
        {
            LocalFieldIndex index(LocalRowShape::Known::name);
            LocalRowIdMap ids;
            for (int i = 0; i < size; ++i) {
                const auto position = static_cast<std::uint32_t>(i);
                const auto start = std::chrono::steady_clock::now();
                index.add(*slots.at(i), position, slots);
                const auto added = std::chrono::steady_clock::now();
                ids.insert(LocalRowIdMap::hashOf(slots.at(i)->id()), position, slots);
                const auto inserted = std::chrono::steady_clock::now();
                longestIndexAdd = std::max(longestIndexAdd, std::chrono::duration<double>(added - start).count());
                longestIdInsert = std::max(longestIdInsert, std::chrono::duration<double>(inserted - added).count());
            }
            if (index.valueCount() != static_cast<std::size_t>(size)) state.SkipWithError("not all indexed");
        }
        malloc_trim(0);
        const double beforeIndex = bench::residentBytes();
        {
            LocalFieldIndex index(LocalRowShape::Known::name);
            for (int i = 0; i < size; ++i)
                index.add(*slots.at(i), static_cast<std::uint32_t>(i), slots);
            indexBytes = bench::residentBytes() - beforeIndex;
        }
        malloc_trim(0);
        const double beforeNodes = bench::residentBytes();
        {
            std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> nodes;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
            for (int i = 0; i < size; ++i) {
                nodes.emplace(*slots.at(i)->field(LocalRowShape::Known::name)->plainText(),
                              std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(i), 1));
                links.emplace_back(UINT32_MAX, UINT32_MAX);
            }
            nodeMapBytes = bench::residentBytes() - beforeNodes;
            benchmark::DoNotOptimize(nodes.size());
        }
    }
    state.counters["values"] = size;
    state.counters["longestIndexAddMs"] = longestIndexAdd * 1e3;
    state.counters["longestIdMapInsertMs"] = longestIdInsert * 1e3;
    state.counters["indexBytesPerValue"] = indexBytes / size;
    state.counters["nodeMapBytesPerValue"] = nodeMapBytes / size;
}

BENCHMARK(Load)->Apply(sizes);
BENCHMARK(LoadAttendance)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadAttendanceInBackground)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(IndexGrowth)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(StoreDownloadedAttendancePages)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PlainNlohmannParse)->Apply(sizes);
BENCHMARK(PlainNlohmannDump)->Apply(sizes);
BENCHMARK(Put)->Apply(sizes);
BENCHMARK(Rewrite)->Apply(sizes);
BENCHMARK(PutAllThousand)->Apply(sizes);
BENCHMARK(ChangeAfterSnapshot)
    ->ArgNames({"rows", "snapshot"})
    ->Args({400000, 0})
    ->Args({400000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);
BENCHMARK(QueryWithSearch)->Apply(sizes);
BENCHMARK(PlainSearchLoop)->Apply(sizes);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
