// The backup and the restore of a school's cloud records (the settings screen's JSON file) on the
// embedded cloud under the application's access rules, beside plain queries and plain batch writes of the
// same documents: a school of 2,000 students and 40,000 attendance records. `longestTurnMs` is the longest
// pass of the event loop while a run goes on, as bench/backup.cpp measures it.
#include "app/features/settings/data/cloud_records_backup.h"

#include "app/core/session/app_user.h"
#include "app/shell/tenant_access_rule_table.h"
#include "bench_main.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/clock.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace morvik {
namespace {

// The four benchmarks share one cloud, which the first of them to run builds and seeds before its
// timed loop starts. CloudBackup and CloudRestore go through BenchBackupRun and runMeasured, which
// turns the event loop until the operation reports its end; PlainQueries and PlainBatchWrites call
// the database directly and block. All the measured work uses the school admin's identity, so it
// is compared on equal terms, while the seeding uses the service identity.
constexpr int benchStudents = 2000;
constexpr int benchAttendance = 40000;

// The collections the bench's school holds records in, as their specs declare them for the backup.
const std::shared_ptr<const CollectionSpecs>& benchBackupSpecs() {
    // One shared list, so the warm-up queries, the plain queries and the backup all go over the
    // same two collections.
    static const auto specs = std::make_shared<const CollectionSpecs>(
        CollectionSpecs{{.name = collections::students, .inSchoolBackup = true},
                        {.name = collections::attendance, .inSchoolBackup = true}});
    return specs;
}

// The school must be the one `record` writes, because the queries filter on it. It must also be
// set, since BenchCloud dereferences the optional.
AppUser benchAdmin() {
    return AppUser{.uid = QStringLiteral("admin-a"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")};
}

// The embedded cloud with the school's records, made once.
struct BenchCloud {
    BenchCloud() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) qFatal("%s", qPrintable(opened.error().message()));
        backend = std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        const AppUser admin = benchAdmin();
        // `asAdmin` and the `service` below are two views of one backend that differ only in the
        // caller they act for.
        asAdmin = std::make_shared<DocumentDatabase>(
            backend, CallerIdentity{admin.uid, userRoleString(admin.role), *admin.schoolId});
        DocumentDatabase service(backend, serviceCallerIdentity());
        write(service, collections::students, benchStudents, "st");
        write(service, collections::attendance, benchAttendance, "at");
        // The store declares the index of a queried field on its first query (a one-time cost of a new
        // cloud, up to 150 ms); no measured run pays it.
        for (const CollectionSpec& declared : *benchBackupSpecs())
            (void)asAdmin->collection(declared.name)
                .whereEqualTo(QStringLiteral("schoolId"), "A")
                .orderByDocumentId()
                .limit(CloudRecordsBackup::readPage)
                .get();
    }

    // Both collections get records of this shape. For example, record 25 falls in class-1 (25 %
    // 12) and has the time 1750000025.
    static DocumentMap record(int i) {
        return {{QStringLiteral("schoolId"), QStringLiteral("A")},
                {QStringLiteral("name"), QStringLiteral("Record %1").arg(i)},
                {QStringLiteral("classId"), QStringLiteral("class-%1").arg(i % 12)},
                {QStringLiteral("at"), Timestamp(1750000000 + i, 0)}};
    }
    // Takes the database as an argument so that the seeding can write as the service and
    // PlainBatchWrites as the admin.
    static void write(const DocumentDatabase& documents, const QString& collection, int count, const char* prefix) {
        WriteBatch batch = documents.batch();
        for (int i = 0; i < count; ++i) {
            // The ids depend only on the prefix and the index (st0 to st1999 for the students), so
            // writing again merges into the same documents and the cloud keeps its size between
            // benchmarks.
            batch.set(documents.collection(collection).doc(QString::fromLatin1(prefix) + QString::number(i)), record(i),
                      SetOptions::merged());
            // The second condition commits the last, partly filled batch. When the limit divides
            // the count exactly, both conditions hold at once and no empty batch is committed.
            if (batch.size() == CloudRecordsBackup::batchLimit || i + 1 == count) {
                if (!batch.commit()) qFatal("seeding failed");
                batch = documents.batch();
            }
        }
    }

    // Declared first and so destroyed last: the handles below are released before the folder is
    // deleted.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    std::shared_ptr<DocumentDatabase> asAdmin;
};

BenchCloud& benchCloud() {
    static BenchCloud cloud;
    return cloud;
}

// Runs one operation to its end, keeping the longest pass of the event loop; false when it failed.
bool runMeasured(CloudRecordsBackup& backup, bool restoring, const QString& path, qint64& longestTurnNs,
                 QString& longestTurnAfter) {
    // The callbacks refer to these locals, so the function must not return before the end is
    // reported. If that happens during the call itself, the loop below is skipped.
    bool finished = false;
    QString last;
    const auto status = [&last](const QString& text) { last = text; };
    if (restoring)
        backup.restore(path, status, [&finished] { finished = true; });
    else
        backup.backup(status, [&finished] { finished = true; });
    QElapsedTimer turn;
    while (!finished) {
        // Taken before the turn, so the label names the status that stood when the long turn
        // began, not one set during it.
        const QString before = last;
        turn.start();
        // The 5 ms limit is checked only between passes and cannot cut a handler short, so a
        // handler that holds the loop for 40 ms is measured in full.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // The maximum belongs to the caller, so it carries over from one iteration to the next.
        if (turn.nsecsElapsed() <= longestTurnNs) continue;
        longestTurnNs = turn.nsecsElapsed();
        longestTurnAfter = before;
    }
    // The end callback carries no result, so success is read from the last status text. Rewording
    // that message would make the benchmarks report failure.
    return last.contains(QStringLiteral("successfully"));
}

// The lambdas capture `this`, so the object must stay where it was built. `clock` and `admin`
// stand before `backup` because its initialiser uses them.
struct BenchBackupRun {
    QTemporaryDir documents;
    // Stands still, so `file` gives the same path on every call.
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(8, 0))};
    AppUser admin = benchAdmin();
    CloudRecordsBackup backup{{.documents = benchCloud().asAdmin,
                               .collections = benchBackupSpecs(),
                               .documentsFolder = [this] { return std::optional<QString>(documents.path()); },
                               .clock = clock,
                               .access = {.currentUser = [this] { return std::optional<AppUser>(admin); },
                                          .schoolInEffect = [this] { return admin.schoolId; }}}};
    // Rebuilds the path from the clock rather than asking the backup for it; it must match the
    // name the backup gives its file, or the restore has nothing to read.
    QString file() const {
        return documents.path() + "/school_backup_" + QString::number(clock.now().toMSecsSinceEpoch()) + ".json";
    }
};

void CloudBackup(benchmark::State& state) {
    BenchBackupRun run;
    qint64 longestTurnNs = 0;
    QString longestTurnAfter;
    for (auto _ : state)
        if (!runMeasured(run.backup, false, {}, longestTurnNs, longestTurnAfter)) state.SkipWithError("backup failed");
    state.SetLabel(("longest turn after: " + longestTurnAfter).toStdString());
    state.counters["records"] = benchStudents + benchAttendance;
    state.counters["longestTurnMs"] = static_cast<double>(longestTurnNs) / 1e6;
}

void PlainQueries(benchmark::State& state) {
    const DocumentDatabase& documents = *benchCloud().asAdmin;
    for (auto _ : state) {
        qsizetype read = 0;
        for (const CollectionSpec& declared : *benchBackupSpecs()) {
            // Each collection is fetched whole in one query, without the page limit of the
            // warm-up.
            const auto all = documents.collection(declared.name).whereEqualTo(QStringLiteral("schoolId"), "A").get();
            if (!all) state.SkipWithError("query failed");
            for (const DocumentSnapshot& document : *all)
                read += document.data().size(); // the fields, as a backup reads them
        }
        benchmark::DoNotOptimize(read);
    }
}

void CloudRestore(benchmark::State& state) {
    BenchBackupRun run;
    qint64 ignored = 0;
    QString ignoredAfter;
    // The restore needs a file, so one backup runs before the timed loop. Its turns go to
    // throwaway variables to keep them out of the restore's longest turn.
    if (!runMeasured(run.backup, false, {}, ignored, ignoredAfter)) state.SkipWithError("backup failed");
    qint64 longestTurnNs = 0;
    QString longestTurnAfter;
    for (auto _ : state)
        if (!runMeasured(run.backup, true, run.file(), longestTurnNs, longestTurnAfter))
            state.SkipWithError("restore failed");
    state.SetLabel(("longest turn after: " + longestTurnAfter).toStdString());
    state.counters["longestTurnMs"] = static_cast<double>(longestTurnNs) / 1e6;
}

void PlainBatchWrites(benchmark::State& state) {
    const DocumentDatabase& documents = *benchCloud().asAdmin;
    for (auto _ : state) {
        BenchCloud::write(documents, collections::students, benchStudents, "st");
        BenchCloud::write(documents, collections::attendance, benchAttendance, "at");
    }
}

// The count is fixed because each iteration goes over the whole school.
BENCHMARK(CloudBackup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainQueries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CloudRestore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainBatchWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
