// The rebuild of one class's report cards (1,000 students, six subjects) by the result processing on
// the embedded document database, beside a plain batch write of the same 1,000 card documents; and the
// publication of those cards as "Publish All" runs it, a batch of cards an event-loop turn (the first
// turn reads which cards are unpublished too) by a principal under the application's access rules, with
// its longest turn. After the runs the processing's ratio to the plain write is printed.
#include "bench/bench_main.h"
#include "bench/bench_ratios.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/session/user_role.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/examination_result_service.h"
#include "app/features/students/domain/student_repository.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/examination/data/report_card_repository_impl.h"

#include "app/shell/tenant_access_rule_table.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

// The benchmarks share one embedded cloud, built on first use: its constructor writes the
// examination and the marks, the result service turns them into report cards, and the later steps
// read those cards back. The plain write loads the stored cards and overwrites them, so a
// processing run must come before it. The publication makes a processing run itself, copies the
// cards into a second cloud and sets them back to unpublished between its rounds. A failed write
// or a wrong count aborts the program, so no time is reported for incomplete work.
const QString school = QStringLiteral("school-1");
const QString classId = QStringLiteral("class-10");
const QString sectionId = QStringLiteral("class-10-A");
const QString examId = QStringLiteral("exam-1");
constexpr int classSize = 1000;
const QStringList subjects{"Maths", "Science", "English", "History", "Geography", "Art"};

// The class as the student register gives it.
class BenchStudents final : public StudentRepository {
public:
    BenchStudents() {
        // The ids run from st-0 to st-999 and must match the student ids written into the marks by
        // ResultCloud, which builds them from the same pattern; the two sides are joined by
        // nothing else.
        for (int i = 0; i < classSize; ++i) {
            Student student;
            student.id = QStringLiteral("st-%1").arg(i);
            student.schoolId = school;
            student.classId = classId;
            student.sectionId = sectionId;
            students_.push_back(student);
        }
    }
    // The query is ignored and the whole class returned, which is right only because every student
    // here has the one school, class and section the benchmarks ask for.
    FailureOr<std::vector<Student>> getStudents(const StudentQueryParams&) override { return students_; }
    FailureOr<Student> getStudentById(const QString&) override { return GenericFailure("Student not found"); }
    // The writing methods report success and leave students_ as it was, so the class stays the
    // same size however often a benchmark runs.
    FailureOr<Student> createStudent(const Student& s) override { return s; }
    FailureOr<Student> updateStudent(const Student& s) override { return s; }
    FailureOr<void> archiveStudent(const QString&) override { return {}; }
    FailureOr<void> restoreStudent(const QString&) override { return {}; }
    FailureOr<void> deleteStudent(const QString&) override { return {}; }
    FailureOr<void> bulkArchive(const QStringList&) override { return {}; }
    FailureOr<void> bulkRestore(const QStringList&) override { return {}; }
    FailureOr<void> bulkDelete(const QStringList&) override { return {}; }

private:
    std::vector<Student> students_;
};

// The embedded cloud holding the examination and the class's 6,000 marks.
struct ResultCloud {
    // Everything is prepared here, before a benchmark enters its timed loop. The examination and
    // the marks go straight to the collections through the same document converters and ids the
    // application declares, not through a repository.
    ResultCloud() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db.emplace(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        Examination exam;
        exam.id = examId;
        exam.schoolId = school;
        exam.name = "Annual";
        exam.type = ExamType::annual;
        exam.academicYear = "2026";
        exam.term = "Term 2";
        exam.classId = classId;
        exam.sectionId = sectionId;
        exam.subjects = subjects;
        exam.maxMarks = 100;
        exam.passingMarks = 33;
        exam.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
        if (!db->collection(collections::examinations).doc(examId).set(examinationToDocument(exam))) std::abort();
        const CollectionReference marks = db->collection(collections::studentMarks);
        WriteBatch batch = db->batch();
        for (int student = 0; student < classSize; ++student)
            for (int subject = 0; subject < subjects.size(); ++subject) {
                // The marks follow from the indexes, so every run grades the same class. The
                // remainder keeps them between 20 and 99, on both sides of the passing mark of 33:
                // student 0 has 20 in subject 0, and student 3 has 20 + (21 + 26) % 80 = 67 in
                // subject 2.
                const StudentMark mark{QString(),
                                       school,
                                       examId,
                                       QStringLiteral("st-%1").arg(student),
                                       subjects[subject],
                                       double(20 + (student * 7 + subject * 13) % 80),
                                       false,
                                       0,
                                       QString()};
                batch.set(marks.doc(studentMarkId(examId, mark.studentId, mark.subject)), studentMarkToDocument(mark));
                // A committed batch is replaced by a new one before the next mark is set. The
                // 6,000 marks fill exactly 15 batches of 400, so the last one is left empty and
                // the size check after the loops skips its commit.
                if (batch.size() >= 400) {
                    if (!batch.commit()) std::abort();
                    batch = db->batch();
                }
            }
        if (batch.size() > 0 && !batch.commit()) std::abort();
        clock = std::make_shared<SystemClock>();
        // The service gets the clock as a raw pointer, so the shared clock held by this object has
        // to outlive it. The actor is supplied by a function and is an administrator of the same
        // school the marks belong to.
        service.emplace(ExaminationResultService::Sources{
            *db, std::make_shared<ExaminationRepositoryImpl>(*db, clock), std::make_shared<BenchStudents>(), nullptr,
            std::make_shared<AuditLogger>(*db),
            [] {
                return std::optional(ExaminationResultActor{
                    AppUser{.uid = "admin", .role = UserRole::schoolAdmin, .schoolId = school}, school});
            },
            clock.get()});
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // service goes before the clock and the database it was given, and the temporary folder is
    // removed only after the database member is gone.
    QTemporaryDir folder;
    std::optional<DocumentDatabase> db;
    std::shared_ptr<const Clock> clock;
    std::optional<ExaminationResultService> service;
};

ResultCloud& resultCloud() {
    // Google Benchmark may call a benchmark function several times while it settles the number of
    // iterations; the static instance keeps the 6,000 marks from being written again on each call.
    static ResultCloud instance;
    return instance;
}

void ProcessAndWriteResults(benchmark::State& state) {
    auto& cloud = resultCloud();
    qint64 written = 0;
    for (auto _ : state) {
        // Every iteration repeats the whole rebuild over the same marks. The count it returns is
        // checked after the loop against the class size, so a run that skipped students cannot
        // pass as a fast one.
        auto cards = cloud.service->processAndWriteResults(classId, examId, school, sectionId);
        if (!cards) std::abort();
        written = *cards;
        benchmark::DoNotOptimize(written);
    }
    if (written != classSize) std::abort();
    state.counters["cards"] = double(written);
}

// The same 1,000 documents the run writes, set in batches of the same size.
void PlainCardBatchWrite(benchmark::State& state) {
    auto& cloud = resultCloud();
    // The cards are read and copied into memory before the loop, so the timed part holds only the
    // setting and committing. Each id is written back with its own data, which leaves the
    // collection at 1,000 documents after any number of iterations.
    auto stored = cloud.db->collection(collections::reportCards).whereEqualTo("schoolId", school).get();
    if (!stored || stored->size() != classSize) std::abort();
    std::vector<std::pair<QString, DocumentMap>> cards;
    for (const DocumentSnapshot& card : *stored)
        cards.emplace_back(card.id(), card.data());
    const CollectionReference collection = cloud.db->collection(collections::reportCards);
    for (auto _ : state) {
        WriteBatch batch = cloud.db->batch();
        for (const auto& [id, data] : cards) {
            batch.set(collection.doc(id), data);
            if (batch.size() >= ExaminationResultService::batchLimit) {
                if (!batch.commit()) std::abort();
                batch = cloud.db->batch();
            }
        }
        if (batch.size() > 0 && !batch.commit()) std::abort();
    }
    state.counters["cards"] = double(cards.size());
}

// A second embedded cloud under the application's access rules, holding the 1,000 cards the result
// processing writes, as a principal of the school publishes them.
struct PublicationCloud {
    PublicationCloud() {
        auto& results = resultCloud();
        // The cards are made here rather than expected from an earlier benchmark, so the
        // publication can also be run alone.
        if (!results.service->processAndWriteResults(classId, examId, school, sectionId)) std::abort();
        auto cards = results.db->collection(collections::reportCards).whereEqualTo("schoolId", school).get();
        if (!cards || cards->size() != classSize) std::abort();
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        backend = std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        // The rules are set on the backend before either database handle is made. Both handles
        // share this backend and differ in the caller's identity: the service handle fills and
        // resets the cards, the principal's handle is the one measured.
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        service.emplace(backend, serviceCallerIdentity());
        WriteBatch batch = service->batch();
        for (const DocumentSnapshot& card : *cards) {
            batch.set(service->collection(collections::reportCards).doc(card.id()), card.data());
            if (batch.size() >= ReportCardRepository::publishBatchLimit) {
                if (!batch.commit()) std::abort();
                batch = service->batch();
            }
        }
        if (batch.size() > 0 && !batch.commit()) std::abort();
        asPrincipal.emplace(backend,
                            CallerIdentity{QStringLiteral("u-principal"), userRoleString(UserRole::principal), school});
    }

    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    std::optional<DocumentDatabase> service;
    std::optional<DocumentDatabase> asPrincipal;
};

// All 1,000 cards published `state.range(0)` a turn, as "Publish All" runs them: the longest turn.
void PublishAllTurns(benchmark::State& state) {
    static PublicationCloud instance;
    PublicationCloud& cloud = instance;
    ReportCardRepositoryImpl repository(*cloud.asPrincipal);
    const auto perTurn = static_cast<qsizetype>(state.range(0));
    double longestTurnSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // This untimed look decides whether a reset is needed. After a round has published the
        // cards the count is no longer 1,000, so their status is put back; a failed read takes the
        // same path, and the timed read below aborts if the cards are still not all there.
        auto generated = repository.getUnpublishedReportCardIds(school, examId);
        if (!generated || qsizetype(generated->size()) != classSize) {
            // Back to unpublished for the next round, untimed.
            auto cards = cloud.service->collection(collections::reportCards).whereEqualTo("schoolId", school).get();
            if (!cards) std::abort();
            WriteBatch batch = cloud.service->batch();
            for (const DocumentSnapshot& card : *cards) {
                // Only the status field is named in the update, so the rest of the card stays as
                // the processing wrote it.
                batch.update(cloud.service->collection(collections::reportCards).doc(card.id()),
                             {{QStringLiteral("status"), QStringLiteral("Generated")}});
                if (batch.size() >= ReportCardRepository::publishBatchLimit) {
                    if (!batch.commit()) std::abort();
                    batch = cloud.service->batch();
                }
            }
            if (batch.size() > 0 && !batch.commit()) std::abort();
        }
        state.ResumeTiming();
        // The clock of the first turn starts before the ids are read, so that turn covers the read
        // and the first batch together. Each later turn starts where the one before it ended and
        // covers one batch.
        auto turn = std::chrono::steady_clock::now();
        auto ids = repository.getUnpublishedReportCardIds(school, examId);
        if (!ids || qsizetype(ids->size()) != classSize) std::abort();
        for (qsizetype first = 0; first < qsizetype(ids->size()); first += perTurn) {
            // The end is held to the number of ids, so the last batch may be shorter: at 300 a
            // turn the batches would start at 0, 300, 600 and 900, the last with 100 cards. The
            // step must be above zero or the loop would not advance.
            const auto end = std::min(qsizetype(ids->size()), first + perTurn);
            if (!repository.publishReportCardBatch(std::vector<QString>(ids->begin() + first, ids->begin() + end)))
                std::abort();
            const auto now = std::chrono::steady_clock::now();
            // The maximum is kept over all rounds of the run, not averaged, since one slow turn is
            // what would hold up the event loop.
            longestTurnSeconds = std::max(longestTurnSeconds, std::chrono::duration<double>(now - turn).count());
            turn = now;
        }
    }
    state.counters["cardsPerTurn"] = double(perTurn);
    state.counters["longestTurnMs"] = longestTurnSeconds * 1e3;
}

// Benchmarks run in the order they are registered by default, which puts the processing before the
// plain write that needs its cards.
BENCHMARK(ProcessAndWriteResults)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCardBatchWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(PublishAllTurns)
    ->Arg(ReportCardRepository::publishBatchLimit)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    // These names must equal the registered ones. Both benchmarks are registered without
    // arguments, fixed iterations or real time, each of which would add a suffix to the name.
    morvik::BenchRatioReporter reporter({{"ProcessAndWriteResults", "PlainCardBatchWrite"}});
    return morvik::runBenchmarks(argc, argv, &reporter, [&reporter] { reporter.printRatios(); });
}
