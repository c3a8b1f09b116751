// Promoting a class of 45 students into the next academic year against the embedded SQLite cloud, with
// the audit trail: "PromotionInOneTurn" promotes them in one call, as one turn of the event loop did
// before; "PromotionStepPerTurn" takes the promotion's steps (a student each, then the run's record) as
// the lifecycle hub takes them, one per turn. Each counter "longest turn ms" is the longest pass
// measured (for the steps, the start counted with the first); the bound is 50 ms. Every iteration
// starts from the class in its own year again (not measured).
#include "bench/bench_main.h"

#include "app/core/logging/audit_logger.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_lifecycle_repository.h"
#include "app/features/students/data/student_repository_impl.h"
#include "morvik/platform/clock.h"

#include "document_database/sqlite_document_database.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

constexpr int promotionBenchStudents = 45;
const QString promotionBenchSchool = QStringLiteral("school-bench");

Student promotionBenchStudent(int n) {
    Student s;
    s.id = QStringLiteral("st-%1").arg(n, 3, 10, QLatin1Char('0'));
    s.admissionNumber = QStringLiteral("ADM-%1").arg(n);
    s.firstName = QStringLiteral("Student");
    s.lastName = QString::number(n);
    s.gender = n % 2 ? QStringLiteral("Female") : QStringLiteral("Male");
    s.fatherName = QStringLiteral("Parent %1").arg(n);
    s.mobile = QStringLiteral("90000%1").arg(n, 5, 10, QLatin1Char('0'));
    s.schoolId = promotionBenchSchool;
    s.academicYearId = QStringLiteral("ay-2025");
    s.classId = QStringLiteral("class-7");
    s.sectionId = QStringLiteral("sec-a");
    return s;
}

// The school's cloud: its years and one class of 45, with an administrator signed in.
struct PromotionBenchCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::unique_ptr<AuditLogger> audit;
    std::unique_ptr<StudentLifecycleRepository> repository;
    QStringList ids;
    qint64 nextId = 0;

    PromotionBenchCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        for (const char* year : {"ay-2025", "ay-2026"})
            if (!db->collection(QStringLiteral("academic_years"))
                     .doc(QString::fromLatin1(year))
                     .set({{"schoolId", promotionBenchSchool}, {"name", year}}))
                std::abort();
        for (int n = 0; n < promotionBenchStudents; ++n)
            ids << promotionBenchStudent(n).id;
        const AppUser admin{
            .uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = promotionBenchSchool};
        const RegisterAccessSources access{[admin] { return std::optional(admin); },
                                           [] { return std::optional(promotionBenchSchool); }};
        audit = std::make_unique<AuditLogger>(*db);
        repository = std::make_unique<StudentLifecycleRepository>(StudentLifecycleServices{
            .database = *db,
            .students = std::make_shared<StudentRepositoryImpl>(*db, access),
            .audit = audit.get(),
            .access = access,
            .newId =
                [this] { return QStringLiteral("%1-0000-4000-8000-000000000000").arg(++nextId, 8, 16, QChar('0')); },
        });
        resetClass();
        // The store declares its field indexes on a new cloud's first queries; no measured run pays that.
        if (!promote()) std::abort();
    }

    // The class back in its own year.
    void resetClass() const {
        WriteBatch batch = db->batch();
        for (int n = 0; n < promotionBenchStudents; ++n)
            batch.set(db->collection(QStringLiteral("students")).doc(ids[n]),
                      studentToDocument(promotionBenchStudent(n)));
        if (!batch.commit()) std::abort();
    }

    bool promote() const {
        const auto run =
            repository->promoteStudents(QStringLiteral("annual"), promotionBenchSchool, ids, QStringLiteral("ay-2026"),
                                        QStringLiteral("class-8"), QStringLiteral("sec-a"));
        return run && run->promoted.size() == promotionBenchStudents;
    }
};

PromotionBenchCloud& promotionBenchCloud() {
    static PromotionBenchCloud cloud;
    return cloud;
}

void PromotionInOneTurn(benchmark::State& state) {
    PromotionBenchCloud& cloud = promotionBenchCloud();
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cloud.resetClass();
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        if (!cloud.promote()) state.SkipWithError("unexpected promotion");
        longest = std::max(longest, turn.nsecsElapsed());
    }
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.SetItemsProcessed(state.iterations() * promotionBenchStudents);
}
BENCHMARK(PromotionInOneTurn)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void PromotionStepPerTurn(benchmark::State& state) {
    PromotionBenchCloud& cloud = promotionBenchCloud();
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cloud.resetClass();
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        auto steps = cloud.repository->beginPromotion(QStringLiteral("annual"), promotionBenchSchool, cloud.ids,
                                                      QStringLiteral("ay-2026"), QStringLiteral("class-8"),
                                                      QStringLiteral("sec-a"));
        if (!steps) std::abort();
        for (bool over = false; !over;) {
            over = (*steps)->step();
            longest = std::max(longest, turn.nsecsElapsed());
            turn.start();
        }
        const auto run = (*steps)->result();
        if (!run || run->promoted.size() != promotionBenchStudents) state.SkipWithError("unexpected promotion");
    }
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.SetItemsProcessed(state.iterations() * promotionBenchStudents);
}
BENCHMARK(PromotionStepPerTurn)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
