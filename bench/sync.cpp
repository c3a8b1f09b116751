// The synchroniser against the embedded SQLite cloud, in one run: queued student changes uploaded
// (10,000 with the memory store, and 1,000 to 20,000 with the file-backed store to show that the cost
// per item stays the same), 10,000 student documents downloaded into an empty local store (and again
// from the checkpoint after another desk changed 9,000 and deleted 1,000 of them), each
// beside a plain loop of the same document writes or page reads without the synchroniser. The 10,000
// uploads and their plain writes run against the PostgreSQL backend too, on a throw-away local server.
// A school's year of attendance, 200,000 documents, is downloaded into an empty desk over the runs it
// takes, with the plain reads of the same documents and the peak memory measured in the same run.
#include "bench/bench_main.h"

#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/connectivity/connectivity_source.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_downloader.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/shell/collection_specs.h"

#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include "bench/process_memory.h"
#include "bench/year_of_attendance.h"
#include "support/postgres_test_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

constexpr int itemCount = 10'000;
constexpr int pageSize = SyncDownloader::pageSize;
const QString school = QStringLiteral("school-1");
const QString students = QStringLiteral("students");

QString studentId(int n) {
    return QStringLiteral("stu%1").arg(n, 6, 10, QLatin1Char('0'));
}

// A student's record as the offline-first repository queues it.
Json studentRecord(int n) {
    return {{"id", toStd(studentId(n))},
            {"schoolId", toStd(school)},
            {"admissionNumber", "ADM-" + std::to_string(n)},
            {"firstName", "Ananya" + std::to_string(n)},
            {"lastName", "Sharma"},
            {"classId", "class-" + std::to_string(n % 12)},
            {"sectionId", "section-" + std::to_string(n % 4)},
            {"dateOfBirth", "2014-06-01T00:00:00.000"},
            {"phone", "98" + std::to_string(10'000'000 + n)},
            {"isActive", true}};
}

// The same record as a cloud document.
DocumentMap studentDocument(int n) {
    DocumentMap document = documentMapFromJson(studentRecord(n));
    document.remove(QStringLiteral("id"));
    document.set(QStringLiteral("updatedAt"), Timestamp::fromMicrosSinceEpoch(1'770'000'000'000'000 + n));
    return document;
}

// A year of a school's attendance: 2,000 students over 100 school days.
constexpr int attendanceCount = 200'000;

QString attendanceId(int index) {
    return QStringLiteral("att-%1").arg(index, 6, 10, QLatin1Char('0'));
}

// One attendance mark as the attendance repository writes it.
DocumentMap attendanceDocument(int index) {
    return attendanceRecordToDocument(
        bench::yearOfAttendanceRecord(index, attendanceId(index), school, (index * 37) % 100, (index * 7919) % 3600));
}

void runUntilFinished(const QFuture<void>& future) {
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop until `done` holds, keeping the longest pass over the waiting events (one turn of
// the event loop or more).
template <class Done> void runUntil(Done&& done, double& longestPassSeconds) {
    while (!done()) {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longestPassSeconds = std::max(longestPassSeconds,
                                      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void runUntilFinished(const QFuture<void>& future, double& longestPassSeconds) {
    runUntil([&future] { return future.isFinished(); }, longestPassSeconds);
}

enum class CloudKind { sqlite = 0, postgres = 1 };

// A fresh cloud: the embedded one in its own folder, or a new store on the PostgreSQL server.
struct Cloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;

    explicit Cloud(CloudKind kind = CloudKind::sqlite) {
        auto backend = kind == CloudKind::postgres ? openPostgres() : openSqlite();
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::move(backend));
    }

    void fillWithStudents() const { fill(students, itemCount, studentId, studentDocument); }
    void fillWithAttendance() const {
        fill(collections::attendance, attendanceCount, attendanceId, attendanceDocument);
    }

private:
    void fill(const QString& collection, int count, QString (*id)(int), DocumentMap (*document)(int)) const {
        for (int from = 0; from < count; from += static_cast<int>(maxWritesPerCommit)) {
            auto batch = db->batch();
            for (int n = from; n < std::min(count, from + static_cast<int>(maxWritesPerCommit)); ++n)
                batch.set(db->collection(collection).doc(id(n)), document(n));
            if (!batch.commit()) std::abort();
        }
    }

    std::shared_ptr<DocumentDatabaseBackend> openSqlite() const {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) return nullptr;
        return std::move(*backend);
    }
    static std::shared_ptr<DocumentDatabaseBackend> openPostgres() {
        testing::PostgresTestServer& server = testing::PostgresTestServer::shared();
        QString failure = server.failure();
        const auto store = server.isRunning() ? server.createStore(&failure) : std::nullopt;
        if (!store) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", failure.toUtf8().constData());
            return nullptr;
        }
        auto backend = PostgresDocumentDatabase::open(*store);
        if (!backend) return nullptr;
        return std::move(*backend);
    }
};

class AlwaysOnline final : public ConnectivitySource {
public:
    FailureOr<ConnectivityReading> read() override { return ConnectivityReading{ConnectionKind::ethernet}; }
    FailureOr<Subscription> listen(Listener) override { return Subscription(); }
};

ConflictStrategyRegistry enterpriseStrategies() {
    ConflictStrategyRegistry registry;
    registry.applyEnterpriseDefaults(conflictStrategiesOf(collectionSpecs()));
    return registry;
}

enum class StoreKind { memory = 0, file = 1 };

// One device's offline stack over the cloud, started, with its local store in memory or in files of
// its own folder.
struct Device {
    explicit Device(std::shared_ptr<DocumentDatabase> cloudClient, StoreKind store = StoreKind::memory)
        : db(store == StoreKind::file ? std::unique_ptr<LocalDatabaseBase>(std::make_unique<FileLocalDatabase>(
                                            folder.path(), Clock::system(), countingRewrites()))
                                      : std::unique_ptr<LocalDatabaseBase>(std::make_unique<LocalDatabaseMemory>())),
          cloud(std::move(cloudClient)) {
        db.initialize();
        connectivity.start();
        runUntilFinished(manager.start());
        while (manager.currentStatus().isRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // The table files the store has begun to rewrite (counted on the store's workers).
    std::shared_ptr<std::atomic<int>> rewrites = std::make_shared<std::atomic<int>>(0);
    QTemporaryDir folder;
    LocalDatabase db;
    SyncQueueStore queue{db};
    SyncCheckpointStore checkpoints{db};
    SyncObservability observability{db};
    DeviceIdentity device{db, nullptr};
    ConflictResolver resolver{enterpriseStrategies()};
    HybridConnectivityService connectivity{std::make_unique<AlwaysOnline>()};
    BackgroundSyncScheduler scheduler;
    std::shared_ptr<DocumentDatabase> cloud;
    SyncManager manager{SyncManagerDependencies{
        .checkpoints = checkpoints,
        .conflictResolver = resolver,
        .connectivity = connectivity,
        .deviceIdentity = device,
        .localDb = db,
        .observability = observability,
        .syncQueue = queue,
        .scheduler = scheduler,
        .cloud = [this] { return cloud; },
        .preferences = []() -> FailureOr<PreferencesStore*> { return GenericFailure("no preferences"); },
        .clock = Clock::system(),
        .collections = SyncCollectionTable(collectionSpecs()),
    }};

private:
    AtomicWriteOptions countingRewrites() const {
        AtomicWriteOptions options;
        options.allowStep = [rewrites = rewrites](AtomicWriteStep step) {
            if (step == AtomicWriteStep::createTemporary) ++*rewrites;
            return true;
        };
        return options;
    }
};

void reportItems(benchmark::State& state, int items = itemCount) {
    state.SetItemsProcessed(state.iterations() * items);
}

// ---- Upload ------------------------------------------------------------------------------------------

// The queue of new students uploaded: per item a read of its document and a merge write, with the
// local store in memory (store 0) or in files (store 1), to the embedded cloud (cloud 0) or the
// PostgreSQL backend (cloud 1).
void SyncUpload(benchmark::State& state) {
    const auto store = static_cast<StoreKind>(state.range(0));
    const int items = static_cast<int>(state.range(1));
    const auto cloudKind = static_cast<CloudKind>(state.range(2));
    int rewrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cloud = std::make_unique<Cloud>(cloudKind);
        auto device = std::make_unique<Device>(cloud->db, store);
        for (int n = 0; n < items; ++n) {
            Json row = studentRecord(n);
            row["dirty"] = true;
            row["payload"] = studentRecord(n);
            if (!device->db.put(LocalEntityType::student, row)) std::abort();
            if (!device->queue.enqueue(studentId(n), "student", SyncQueueOperation::insert, studentRecord(n),
                                       SyncQueuePriority::change, school))
                std::abort();
        }
        // The queued changes are on disk before the upload starts.
        if (!device->db.flush()) std::abort();
        const int rewritesBefore = *device->rewrites;
        state.ResumeTiming();

        runUntilFinished(device->manager.uploadPending());
        // Whatever the upload left unwritten counts too.
        if (!device->db.flush()) state.SkipWithError("the store could not be written");

        state.PauseTiming();
        rewrites += *device->rewrites - rewritesBefore;
        if (device->observability.session().uploadsSucceeded != items) state.SkipWithError("not all uploaded");
        device.reset();
        cloud.reset();
        state.ResumeTiming();
    }
    reportItems(state, items);
    // Table files rewritten per upload (the file-backed store only).
    state.counters["rewrites"] = benchmark::Counter(rewrites, benchmark::Counter::kAvgIterations);
}
BENCHMARK(SyncUpload)
    ->ArgNames({"store", "items", "cloud"})
    ->Args({static_cast<int>(StoreKind::memory), itemCount, static_cast<int>(CloudKind::sqlite)})
    ->Args({static_cast<int>(StoreKind::file), 1'000, static_cast<int>(CloudKind::sqlite)})
    ->Args({static_cast<int>(StoreKind::file), 5'000, static_cast<int>(CloudKind::sqlite)})
    ->Args({static_cast<int>(StoreKind::file), itemCount, static_cast<int>(CloudKind::sqlite)})
    ->Args({static_cast<int>(StoreKind::file), 2 * itemCount, static_cast<int>(CloudKind::sqlite)})
    ->Args({static_cast<int>(StoreKind::memory), itemCount, static_cast<int>(CloudKind::postgres)})
    ->Args({static_cast<int>(StoreKind::file), itemCount, static_cast<int>(CloudKind::postgres)})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same 10,000 merge writes of the same documents, one after another, to either cloud.
void PlainWrites(benchmark::State& state) {
    const auto cloudKind = static_cast<CloudKind>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto cloud = std::make_unique<Cloud>(cloudKind);
        state.ResumeTiming();

        for (int n = 0; n < itemCount; ++n)
            if (!cloud->db->collection(students).doc(studentId(n)).set(studentDocument(n), SetOptions::merged()))
                state.SkipWithError("write failed");

        state.PauseTiming();
        cloud.reset();
        state.ResumeTiming();
    }
    reportItems(state);
}
BENCHMARK(PlainWrites)
    ->ArgName("cloud")
    ->Arg(static_cast<int>(CloudKind::sqlite))
    ->Arg(static_cast<int>(CloudKind::postgres))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Download ----------------------------------------------------------------------------------------

// 10,000 documents (the 50 pages of one run) into an empty local store, with checkpoints.
void SyncDownload(benchmark::State& state) {
    Cloud cloud;
    cloud.fillWithStudents();
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<Device>(cloud.db);
        state.ResumeTiming();

        runUntilFinished(device->manager.downloadLatest(false, school));

        state.PauseTiming();
        if (device->db.count(LocalEntityType::student) != itemCount) state.SkipWithError("not all downloaded");
        device.reset();
        state.ResumeTiming();
    }
    reportItems(state);
}
BENCHMARK(SyncDownload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// After a download, another desk changes 9,000 of the documents and deletes the other 1,000, each with
// its deletion log entry: the download from the checkpoint reads the 5 pages of entries, removing those
// rows, then the 45 pages of changed documents.
void SyncDownloadWithDeletions(benchmark::State& state) {
    constexpr int deleted = itemCount / 10;
    for (auto _ : state) {
        state.PauseTiming();
        Cloud cloud;
        cloud.fillWithStudents();
        auto device = std::make_unique<Device>(cloud.db);
        runUntilFinished(device->manager.downloadLatest(false, school));
        // The documents' fixed update times lie months back: the checkpoint is set to now, so that the
        // changes below are what the next download reads.
        if (!device->checkpoints.markComplete(students, QDateTime::currentDateTimeUtc().addSecs(-1), school))
            std::abort();
        for (int from = 0; from < itemCount; from += static_cast<int>(maxWritesPerCommit) / 2) {
            auto batch = cloud.db->batch();
            for (int n = from; n < from + static_cast<int>(maxWritesPerCommit) / 2; ++n) {
                if (n < deleted)
                    removeWithLogEntry(batch, *cloud.db, school, students, studentId(n));
                else
                    batch.set(cloud.db->collection(students).doc(studentId(n)),
                              {{QStringLiteral("lastName"), QStringLiteral("Verma")},
                               {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}},
                              SetOptions::merged());
            }
            if (!batch.commit()) std::abort();
        }
        state.ResumeTiming();

        runUntilFinished(device->manager.downloadLatest(true, school));

        state.PauseTiming();
        if (device->db.count(LocalEntityType::student) != itemCount - deleted)
            state.SkipWithError("deletions not all applied");
        device.reset();
        state.ResumeTiming();
    }
    reportItems(state);
}
BENCHMARK(SyncDownloadWithDeletions)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every one of the school's documents of the collection in pages in id order, read and dropped; false
// when a read failed or the documents were not `expected`.
bool readAllPages(const Cloud& cloud, const QString& collection, int expected) {
    const Query query = cloud.db->collection(collection).whereEqualTo("schoolId", school).orderByDocumentId();
    int read = 0;
    std::optional<DocumentSnapshot> last;
    for (;;) {
        auto page = (last ? query.startAfter(*last) : query).limit(pageSize).get();
        if (!page) return false;
        read += static_cast<int>(page->size());
        benchmark::DoNotOptimize(page->documents().data());
        if (page->size() < pageSize) break;
        last = page->documents().back();
    }
    return read == expected;
}

// The same 50 pages of the school's documents in id order, read and dropped.
void PlainReads(benchmark::State& state) {
    Cloud cloud;
    cloud.fillWithStudents();
    for (auto _ : state)
        if (!readAllPages(cloud, students, itemCount)) state.SkipWithError("not all read");
    reportItems(state);
}
BENCHMARK(PlainReads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The first download of a year of attendance into an empty desk, over the runs it takes (a run reads at
// most 50 pages of a collection and the next goes on from the checkpoint), the memory store (store 0)
// or the file-backed one (store 1). Beside it, in the same run: the plain reads of the same documents
// (the first of three, and the best) and the download's time against each, the peak resident
// memory of the download above what was resident before it, and its longest pass over the event loop.
void SyncFirstDownloadOfAttendance(benchmark::State& state) {
    const auto store = static_cast<StoreKind>(state.range(0));
    Cloud cloud;
    cloud.fillWithAttendance();
    // The first round also declares the cloud's index of the school field; the best round reads only.
    double plainSeconds = 1e9;
    double firstPlainSeconds = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!readAllPages(cloud, collections::attendance, attendanceCount)) state.SkipWithError("not all read");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (round == 0) firstPlainSeconds = seconds;
        plainSeconds = std::min(plainSeconds, seconds);
    }
    int runs = 0;
    double downloadSeconds = 0;
    double peakBytes = 0;
    double longestPassSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<Device>(cloud.db, store);
        const double residentBefore = bench::residentBytes();
        bench::resetPeakResidentMemory();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();

        const auto complete = [&] {
            const auto checkpoint = device->checkpoints.get(school, collections::attendance);
            return checkpoint && checkpoint->completed;
        };
        {
            // As a sync run does, the store's files are written together (at most a second apart).
            const LocalRewriteHold held = device->db.holdRewrites();
            for (runs = 0; !complete() && runs < 2 * attendanceCount / (pageSize * SyncDownloader::maxPages); ++runs)
                runUntilFinished(device->manager.downloadLatest(true, school), longestPassSeconds);
        }
        // The end of the hold starts the rewrites on the store's workers while the loop goes on.
        runUntil([&device] { return !device->db.hasPendingRewrites(); }, longestPassSeconds);
        if (!device->db.flush()) state.SkipWithError("the store could not be written");

        state.PauseTiming();
        downloadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakBytes = bench::peakResidentBytes() - residentBefore;
        if (device->db.count(LocalEntityType::attendance) != attendanceCount) state.SkipWithError("not all downloaded");
        device.reset();
        state.ResumeTiming();
    }
    reportItems(state, attendanceCount);
    state.counters["runs"] = runs;
    state.counters["plain_docs_per_s"] = attendanceCount / plainSeconds;
    state.counters["first_plain_docs_per_s"] = attendanceCount / firstPlainSeconds;
    state.counters["x_plain_reads"] = downloadSeconds / plainSeconds;
    // Against the first plain read (which also declares the cloud's index), the figure first reported
    // for plain reads of these documents.
    state.counters["x_first_plain_reads"] = downloadSeconds / firstPlainSeconds;
    state.counters["peak_MB"] = peakBytes / 1e6;
    // An upper bound of the longest turn of the event loop during the download.
    state.counters["longest_pass_ms"] = longestPassSeconds * 1e3;
}
BENCHMARK(SyncFirstDownloadOfAttendance)
    ->ArgName("store")
    ->Arg(static_cast<int>(StoreKind::memory))
    ->Arg(static_cast<int>(StoreKind::file))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
