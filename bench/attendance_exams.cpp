// The remote day read of one class's attendance (40 students, 200 school days of records) on the
// embedded document database beside plain queries of the class's documents and of the same day's; and the offline
// saving of one class's 40 marks into a result table of 10,000 rows beside one putAll of the same rows, each with the
// rewrite of the table files it asked for.
#include "bench/bench_main.h"
#include "bench/offline_bench_stack.h"

#include "app/core/offline/connectivity/connectivity_source.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/plugins/preferences_store.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/attendance/data/attendance_repository_impl.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/hybrid_examination_repository.h"
#include "app/features/attendance/data/attendance_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString school = QStringLiteral("school-1");
const QString classId = QStringLiteral("class-7");
const QString sectionId = QStringLiteral("class-7-A");
constexpr int classSize = 40;
constexpr int schoolDays = 200;
constexpr int resultRows = 10000;

// The first school day of the year; the read asks for the 100th.
QDateTime schoolDay(int day) {
    return QDateTime(QDate(2025, 6, 2).addDays(day + 2 * (day / 5)), QTime(9, 15));
}

// The embedded cloud holding one class's attendance of a school year.
struct ClassAttendance {
    ClassAttendance() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db.emplace(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        const CollectionReference attendance = db->collection(collections::attendance);
        for (int day = 0; day < schoolDays; ++day) {
            WriteBatch batch = db->batch();
            for (int student = 0; student < classSize; ++student) {
                AttendanceRecord record;
                record.id = QStringLiteral("att_%1_%2").arg(day).arg(student);
                record.schoolId = school;
                record.targetId = QStringLiteral("st-%1").arg(student);
                record.targetType = attendanceStudentTarget;
                record.date = schoolDay(day);
                record.status = student % 9 ? AttendanceStatus::present : AttendanceStatus::absent;
                record.classId = classId;
                record.sectionId = sectionId;
                record.createdAt = record.date;
                record.updatedAt = record.date;
                batch.set(attendance.doc(record.id), attendanceRecordToDocument(record));
            }
            if (!batch.commit()) std::abort();
        }
        repository.emplace(*db, Clock::system());
    }

    QTemporaryDir folder;
    std::optional<DocumentDatabase> db;
    std::optional<AttendanceRepositoryImpl> repository;
};

ClassAttendance& classAttendance() {
    static ClassAttendance instance;
    return instance;
}

void RemoteDayRead(benchmark::State& state) {
    auto& cloud = classAttendance();
    const AttendanceQueryParams params{.schoolId = school,
                                       .targetType = attendanceStudentTarget,
                                       .classId = classId,
                                       .sectionId = sectionId,
                                       .date = schoolDay(100)};
    std::size_t found = 0;
    for (auto _ : state) {
        auto records = cloud.repository->getRecords(params);
        if (!records) std::abort();
        found = records->size();
        benchmark::DoNotOptimize(found);
    }
    if (found != classSize) std::abort();
    state.counters["records"] = double(found);
}

// The same equality query, its documents taken as they come.
void PlainClassQuery(benchmark::State& state) {
    auto& cloud = classAttendance();
    const Query query = cloud.db->collection(collections::attendance)
                            .whereEqualTo("schoolId", school)
                            .whereEqualTo("targetType", attendanceStudentTarget)
                            .whereEqualTo("classId", classId)
                            .whereEqualTo("sectionId", sectionId);
    qsizetype documents = 0;
    for (auto _ : state) {
        auto snapshot = query.get();
        if (!snapshot) std::abort();
        documents = snapshot->size();
        benchmark::DoNotOptimize(documents);
    }
    state.counters["documents"] = double(documents);
}

// The same equality query narrowed to the day read's day, its documents taken as they come.
void PlainDayQuery(benchmark::State& state) {
    auto& cloud = classAttendance();
    const QDateTime dayStart(schoolDay(100).date(), QTime(0, 0));
    const Query query = cloud.db->collection(collections::attendance)
                            .whereEqualTo("schoolId", school)
                            .whereEqualTo("targetType", attendanceStudentTarget)
                            .whereEqualTo("classId", classId)
                            .whereEqualTo("sectionId", sectionId)
                            .whereGreaterThanOrEqualTo("date", Timestamp::fromDateTime(dayStart))
                            .whereLessThan("date", Timestamp::fromDateTime(dayStart.addDays(1)));
    qsizetype documents = 0;
    for (auto _ : state) {
        auto snapshot = query.get();
        if (!snapshot) std::abort();
        documents = snapshot->size();
        benchmark::DoNotOptimize(documents);
    }
    if (documents != classSize) std::abort();
    state.counters["documents"] = double(documents);
}

StudentMark classMark(int n) {
    return StudentMark{QString(),
                       school,
                       QStringLiteral("exam-1"),
                       QStringLiteral("st-%1").arg(n),
                       QStringLiteral("Maths"),
                       double(40 + n % 60),
                       false,
                       0,
                       QString()};
}

// An offline stack whose result table, a file in a temporary folder, holds 10,000 mark rows of
// other examinations, and the offline-first repository over it.
struct OfflineMarks {
    OfflineMarks() : offline(db, cloud, folder.filePath(QStringLiteral("preferences.json"))) {
        // The table files live in the temporary folder; the store joins the rewrites of one turn into one.
        db.initialize();
        offline.start();

        std::vector<Json> table;
        table.reserve(resultRows);
        const QDateTime now = QDateTime::currentDateTime();
        for (int n = 0; n < resultRows; ++n) {
            StudentMark mark = classMark(n % classSize);
            mark.examId = QStringLiteral("exam-old-%1").arg(n / classSize);
            mark.id = studentMarkId(mark.examId, mark.studentId, mark.subject);
            table.push_back(studentMarkRow(mark, false, now));
        }
        if (!db.putAll(LocalEntityType::result, table)) std::abort();
        for (int n = 0; n < classSize; ++n) {
            StudentMark mark = classMark(n);
            mark.id = studentMarkId(mark.examId, mark.studentId, mark.subject);
            marks.push_back(mark);
            rows.push_back(studentMarkRow(mark, true, now));
        }
        repository = std::make_unique<HybridExaminationRepository>(
            std::make_shared<ExaminationRepositoryImpl>(
                *cloud, std::shared_ptr<const Clock>(std::shared_ptr<void>(), &Clock::system())),
            OfflineRegisterStore::servicesOf(offline.stack));
    }

    // Empties the queue the saves filled, so every run starts from the same queue.
    void clearQueue() {
        auto pending = offline.stack.syncQueue().pending();
        if (!pending) std::abort();
        for (const auto& item : *pending)
            if (!offline.stack.syncQueue().markCompleted(item.id)) std::abort();
        if (!offline.stack.syncQueue().clearCompleted() || !db.flush()) std::abort();
    }

    QTemporaryDir folder;
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<FileLocalDatabase>(folder.filePath("local")));
    std::shared_ptr<DocumentDatabase> cloud = [this] {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        return std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
    }();
    OfflineBenchStack offline;
    std::unique_ptr<HybridExaminationRepository> repository;
    std::vector<StudentMark> marks;
    std::vector<Json> rows;
};

OfflineMarks& offlineMarks() {
    static OfflineMarks instance;
    return instance;
}

void OfflineSaveMarks(benchmark::State& state) {
    auto& offline = offlineMarks();
    for (auto _ : state) {
        if (!offline.repository->saveMarks(offline.marks)) std::abort();
        // The rewrites of the result table and of the queue that the saves asked for.
        if (!offline.db.flush()) std::abort();
        state.PauseTiming();
        offline.clearQueue();
        state.ResumeTiming();
    }
    state.counters["marks"] = double(offline.marks.size());
}

// The same rows in one write of the table.
void PutAllMarkRows(benchmark::State& state) {
    auto& offline = offlineMarks();
    for (auto _ : state) {
        if (!offline.db.putAll(LocalEntityType::result, offline.rows)) std::abort();
        if (!offline.db.flush()) std::abort();
    }
    state.counters["rows"] = double(offline.rows.size());
}

BENCHMARK(RemoteDayRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainClassQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDayQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(OfflineSaveMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(PutAllMarkRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
