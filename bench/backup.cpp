// A backup of a store of 100,000 students, beside the two plain forms of the same work: the rows encoded
// as one JSON file, and the same JSON put straight into a Deflate ZIP archive with libzip.
// `longestTurnMs` is the longest pass of the event loop during a backup (on a shared, loaded machine):
// 5437 ms while the archive was encoded and compressed on the event loop, 999 ms (1018 ms at load 15)
// with that work on a worker while the student table was still copied out of the store within one turn,
// 364 to 1014 ms at load 16 with a snapshot of each table taken in its turn and its rows read on the
// worker. The table steps then take under 35 ms; the long passes are the steps that write a file
// synchronously, with its sync to a disk shared with other builds: the first step, which stores the
// checkpoint through the preferences file (`longestTurnFrom` 0), and the write of the archive (from
// 0.85), 200 to 250 ms. A backup took about 14.9 s, then 14.6 s.
// Part of that first step's time was the allocator gathering the blocks freed by building the store
// (its first large allocation, about 280 ms, wherever it falls); the store is now settled before the
// backup runs. With that, the synchronous writes gave 95 to 241 ms at load 13 (from 0.85: the archive,
// then the index, checkpoint and history in the preferences file, all in one pass). With every write
// of the backup on a worker (the archive, and the preferences file's rewrites for the checkpoint, index
// and history) the longest pass is 20 to 48 ms at load 12 to 13 (seven runs), a pass while the worker
// compresses with no step of the backup in it; each step of the run takes under 1 ms. A backup takes
// 8 to 16 s on that load.
#include "bench/bench_main.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_backup_service.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/folder_lookup.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/console.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <zip.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <memory>
#include <random>

namespace morvik {
namespace {

constexpr int studentCount = 100000;

// A student row as the synchroniser keeps it: the searchable fields on the row, the record in `payload`.
Json studentRow(int index, std::mt19937& random) {
    static const std::vector<std::string> given = {"Aarav",  "Diya",  "Kabir", "Meera",  "Rohan", "Ishita",
                                                   "Vivaan", "Anika", "Arjun", "Saanvi", "Dev",   "Tara"};
    static const std::vector<std::string> family = {"Sharma", "Iyer", "Reddy", "Nair", "Gupta",
                                                    "Patel",  "Khan", "Menon", "Rao",  "Kulkarni"};
    const auto any = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::string id = "student-" + std::to_string(index);
    const std::string first = any(given);
    const std::string last = any(family);
    const std::string grade = std::to_string(1 + random() % 12);
    const std::string updatedAt = "2026-0" + std::to_string(1 + random() % 9) + "-" +
                                  std::to_string(10 + random() % 18) + "T09:" + std::to_string(10 + random() % 50) +
                                  ":00.000";
    const Json payload = {
        {"id", id},
        {"admissionNumber", "ADM-" + std::to_string(200000 + index)},
        {"rollNumber", std::to_string(1 + random() % 45)},
        {"firstName", first},
        {"lastName", last},
        {"gender", random() % 2 ? "female" : "male"},
        {"dateOfBirth", "2013-0" + std::to_string(1 + random() % 9) + "-2" + std::to_string(random() % 8)},
        {"fatherName", any(given) + " " + last},
        {"motherName", any(given) + " " + last},
        {"phone", "97" + std::to_string(10000000 + random() % 89999999)},
        {"address", std::to_string(1 + random() % 250) + ", Station Road, Nashik"},
        {"state", "Maharashtra"},
        {"pinCode", "4220" + std::to_string(10 + random() % 80)},
        {"classId", "class-" + grade},
        {"sectionId", "class-" + grade + "-" + std::string(1, static_cast<char>('A' + random() % 3))},
        {"schoolId", "school-nashik"},
        {"isActive", true}};
    return {{"id", id},
            {"name", first + " " + last},
            {"schoolId", "school-nashik"},
            {"classId", payload["classId"]},
            {"sectionId", payload["sectionId"]},
            {"admissionNumber", payload["admissionNumber"]},
            {"kind", "student"},
            {"entityId", id},
            {"payload", payload},
            {"createdAt", "2025-06-01T08:00:00.000"},
            {"updatedAt", updatedAt},
            {"dirty", false},
            {"syncStatus", "synced"},
            {"version", 1},
            {"deletedAt", nullptr}};
}

LocalDatabase& studentStore() {
    static LocalDatabase database(std::make_unique<LocalDatabaseMemory>());
    if (database.count(LocalEntityType::student) == 0) {
        std::mt19937 random(20260101);
        std::vector<Json> rows;
        rows.reserve(studentCount);
        for (int i = 0; i < studentCount; ++i)
            rows.push_back(studentRow(i, random));
        (void)database.putAll(LocalEntityType::student, rows);
        rows = {};
#if defined(__GLIBC__)
        // The rows built here leave millions of small freed blocks; the allocator gathers them at its
        // next large allocation, some 300 ms later in whatever runs then. That belongs to building the
        // store, not to the backup a window waits for: it is done now.
        malloc_trim(0);
#endif
    }
    return database;
}

class FolderUnder final : public FolderLookup {
public:
    explicit FolderUnder(QString root) : root_(std::move(root)) {}
    std::optional<QString> find(StandardFolder folder) const override {
        return root_ + "/folder-" + QString::number(static_cast<int>(folder));
    }

private:
    QString root_;
};

// The backup with every desktop service it uses over a temporary folder.
struct BackupDesk {
    QTemporaryDir root;
    NativePathResolver paths{std::make_unique<FolderUnder>(root.path()), FolderEnvironment{}, root.path() + "/tmp"};
    JsonFilePreferencesStore preferences{root.path() + "/preferences.json"};
    NativeStorageProvider storage{paths, &preferences};
    SafeFileIo fileIo;
    NativeFileManager files{paths, fileIo};
    DesktopBackgroundTaskManager tasks;
    DesktopNotificationService notifications{nullptr};
    DesktopOperationHistory history{storage};
    DesktopBackupService service{studentStore(), files, storage, tasks, notifications, history};

    BackupDesk() { storage.initialize(); }
    QString backupsFolder() const { return *paths.erpSubpath("backups"); }
};

QByteArray studentsJson() {
    const std::string text = Json(studentStore().getAll(LocalEntityType::student)).dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void Backup(benchmark::State& state) {
    studentStore();
    BackupDesk desk;
    Console::setSink([](const QString&) {}); // the notification's console line
    qint64 archiveBytes = 0;
    // The longest single pass of the event loop while a backup runs: what a window would wait for.
    qint64 longestTurnNs = 0;
    // The progress reported before that pass: which step it ran.
    double longestTurnFrom = 0;
    for (auto _ : state) {
        double reached = 0;
        auto run = desk.service.createBackup({}, [&reached](const DesktopProgress& step) { reached = step.value; });
        QElapsedTimer turn;
        while (!run.isFinished()) {
            const double before = reached;
            turn.start();
            QCoreApplication::processEvents();
            if (turn.nsecsElapsed() <= longestTurnNs) continue;
            longestTurnNs = turn.nsecsElapsed();
            longestTurnFrom = before;
        }
        if (!run.result().isSuccess) state.SkipWithError(run.result().message.toStdString().c_str());
        state.PauseTiming();
        QDir folder(desk.backupsFolder());
        for (const QString& name : folder.entryList(QDir::Files)) {
            archiveBytes = QFileInfo(folder.filePath(name)).size();
            folder.remove(name);
        }
        state.ResumeTiming();
    }
    state.counters["archiveMB"] = static_cast<double>(archiveBytes) / 1e6;
    state.counters["longestTurnMs"] = static_cast<double>(longestTurnNs) / 1e6;
    state.counters["longestTurnFrom"] = longestTurnFrom;
}

void PlainJsonDump(benchmark::State& state) {
    studentStore();
    QTemporaryDir root;
    const QString path = root.filePath("students.json");
    for (auto _ : state) {
        const QByteArray bytes = studentsJson();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) state.SkipWithError("write failed");
    }
    state.counters["fileMB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}

void PlainLibzipArchive(benchmark::State& state) {
    studentStore();
    QTemporaryDir root;
    const QByteArray path = root.filePath("students.zip").toLocal8Bit();
    for (auto _ : state) {
        const QByteArray bytes = studentsJson();
        int error = 0;
        zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        zip_source_t* source =
            zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, "database/student.json", source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        if (zip_close(archive) != 0) state.SkipWithError("zip_close failed");
    }
    state.counters["archiveMB"] = static_cast<double>(QFileInfo(QString::fromLocal8Bit(path)).size()) / 1e6;
}

BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(PlainJsonDump)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(PlainLibzipArchive)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
