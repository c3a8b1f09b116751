// Makes the data folder of a desk whose school has a year of attendance, as the desk holds it after its
// download: the records as rows of the local store's attendance table (the rows the attendance
// repository writes, made as bench/local_store.cpp makes them), the download's checkpoints, and the same
// records as documents of the embedded cloud, with the indexes a download's reads declare there. The
// real program is then started over it to measure its start-up (scripts/startup-turns.py):
//
//   build/bench/bench_startup_data_folder /tmp/startup-400k 400000
//   MORVIK_DATA_DIR=/tmp/startup-400k scripts/startup-turns.py
//
// The folder must not exist yet; 0 rows makes the folder of a new desk with an empty cloud.
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_downloader.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "bench/year_of_attendance.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/shell/collection_specs.h"

#include "cloud_core/embedded_cloud.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/local_time_zone.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <cstdio>
#include <memory>
#include <random>

namespace morvik {
namespace {

const QString startupSchool = QStringLiteral("school-1");

// One attendance record of a school of 2,000 students over 200 school days.
AttendanceRecord startupAttendanceRecord(int index, std::mt19937& random) {
    const int savedAfterNine = static_cast<int>(random() % 3600);
    const int roll = static_cast<int>(random() % 100);
    return bench::yearOfAttendanceRecord(index, QStringLiteral("att-%1").arg(index), startupSchool, roll,
                                         savedAfterNine);
}

bool fail(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return false;
}

// The records written to the cloud in batches of the platform's limit and to the local table in one
// write; the newest change time is what the download's checkpoint notes.
bool writeAttendance(DocumentDatabase& cloud, LocalDatabase& local, int rows, QDateTime& newest) {
    std::mt19937 random(rows);
    std::vector<Json> tableRows;
    tableRows.reserve(static_cast<std::size_t>(rows));
    WriteBatch batch = cloud.batch();
    for (int i = 0; i < rows; ++i) {
        const AttendanceRecord record = startupAttendanceRecord(i, random);
        newest = std::max(newest, *record.updatedAt);
        batch.set(cloud.collection(collections::attendance).doc(record.id), attendanceRecordToDocument(record));
        tableRows.push_back(attendanceRecordRow(record, false, *record.updatedAt));
        if (batch.size() == maxWritesPerCommit || i + 1 == rows) {
            if (auto committed = batch.commit(); !committed) return fail(committed.error().message());
            batch = cloud.batch();
        }
    }
    if (auto put = local.putAll(LocalEntityType::attendance, tableRows); !put) return fail(put.failure().message);
    return true;
}

// A download from the checkpoints, which reads the school's documents changed since then (none): it
// declares the cloud's indexes of those reads and notes every collection's checkpoint, as the desk's
// downloads did; a first download's read declares the index of its own order.
bool downloadFromCheckpoints(const std::shared_ptr<DocumentDatabase>& cloud, LocalDatabase& local,
                             SyncCheckpointStore& checkpoints) {
    if (!cloud->collection(collections::attendance)
             .whereEqualTo(QStringLiteral("schoolId"), startupSchool)
             .orderByDocumentId()
             .limit(SyncDownloader::pageSize)
             .get())
        return fail(QStringLiteral("the first download's read failed"));
    ConflictStrategyRegistry strategies;
    strategies.applyEnterpriseDefaults(conflictStrategiesOf(collectionSpecs()));
    ConflictResolver resolver(std::move(strategies));
    SyncObservability observability(local);
    SyncDownloader downloader({.cloud = [cloud] { return cloud; },
                               .localDb = local,
                               .checkpoints = checkpoints,
                               .conflictResolver = resolver,
                               .observability = observability,
                               .shouldStop = [] { return false; },
                               .reportProgress = [](double) {},
                               .clock = Clock::system(),
                               .targets = SyncCollectionTable(collectionSpecs()).downloadTargets()});
    const QFuture<void> downloading = downloader.downloadLatest(true, startupSchool);
    while (!downloading.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

bool makeStartupDataFolder(const QString& folder, int rows) {
    if (QDir(folder).exists()) return fail(QStringLiteral("%1 exists already").arg(folder));
    auto opened = SqliteDocumentDatabase::open(EmbeddedCloudLayout(folder).cloudFolder);
    if (!opened) return fail(opened.error().message());
    const auto cloud = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)),
                                                          serviceCallerIdentity());
    LocalDatabase local(std::make_unique<FileLocalDatabase>(QDir(folder).filePath(QStringLiteral("devu_dediv/v1"))));
    local.initialize();
    SyncCheckpointStore checkpoints(local);
    if (rows > 0) {
        QDateTime newest;
        if (!writeAttendance(*cloud, local, rows, newest)) return false;
        if (auto noted = checkpoints.markComplete(collections::attendance, newest, startupSchool); !noted)
            return fail(noted.failure().message);
    }
    if (!downloadFromCheckpoints(cloud, local, checkpoints)) return false;
    if (auto flushed = local.flush(); !flushed) return fail(flushed.failure().message);
    if (local.count(LocalEntityType::attendance) != rows) return fail(QStringLiteral("the table lost rows"));
    return true;
}

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    morvik::pinLocalTimeZone();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool counted = false;
    const int rows = arguments.size() == 3 ? arguments[2].toInt(&counted) : 0;
    if (!counted || rows < 0) {
        std::fprintf(stderr, "usage: %s <new data folder> <attendance rows>\n", argv[0]);
        return 2;
    }
    return morvik::makeStartupDataFolder(arguments[1], rows) ? 0 : 1;
}
