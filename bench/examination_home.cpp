// The examination home's figures over a school of 5,000 report cards of its latest examination (and 30 other
// examinations, with marks) on the embedded document database: the whole stepwise read, its longest step (one
// turn of the event loop), and beside them a plain query of the examination's 5,000 cards.
#include "bench/bench_main.h"

#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/examination_figures.h"
#include "app/features/examination/data/examination_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

// Times a stepwise figures read against a single query, both over one store that is filled once
// and then shared. The builder functions derive each record from its number alone, so the results
// are known in advance. ExaminationHome writes those records in batches and keeps the repository
// and examination list that the read takes. Each benchmark fetches this fixture before its timed
// loop and aborts afterwards if the result differs from what the builders imply.
const QString homeSchool = QStringLiteral("school-1");
// Must match the last id the constructor's loop makes, n = homeExaminations - 1 = 30.
const QString latestExam = QStringLiteral("exam-30");
constexpr int homeCards = 5000;
constexpr int homeExaminations = 31;
const QDate homeToday(2026, 6, 1);

Examination homeExamination(int n) {
    Examination examination;
    examination.id = QStringLiteral("exam-%1").arg(n);
    examination.schoolId = homeSchool;
    examination.name = QStringLiteral("Unit test %1").arg(n);
    examination.type = ExamType::unitTest;
    examination.academicYear = QStringLiteral("2026");
    examination.term = QStringLiteral("Term 1");
    examination.classId = QStringLiteral("class-%1").arg(n % 12);
    examination.sectionId = QStringLiteral("A");
    examination.subjects = {QStringLiteral("Maths")};
    // Starts lie four days apart: n = 0 on 5 January, n = 30 on 5 May 2026, so the highest number
    // is the latest and has ended before homeToday.
    examination.startDate = QDateTime(QDate(2026, 1, 5).addDays(4 * n), QTime(9, 0));
    examination.endDate = examination.startDate.addDays(1);
    examination.maxMarks = 100;
    examination.passingMarks = 33;
    examination.createdAt = examination.startDate.addDays(-10);
    return examination;
}

ReportCard homeCard(int n) {
    ReportCard card;
    // The number is padded here but not in studentId: n = 7 gives exam-30_st-0007 for student
    // st-7.
    card.id = QStringLiteral("%1_st-%2").arg(latestExam).arg(n, 4, 10, QLatin1Char('0'));
    card.schoolId = homeSchool;
    card.studentId = QStringLiteral("st-%1").arg(n);
    card.classId = QStringLiteral("class-%1").arg(n % 12);
    card.sectionId = QStringLiteral("A");
    card.examId = latestExam;
    card.academicYear = QStringLiteral("2026");
    card.term = QStringLiteral("Term 1");
    card.percentage = 40 + n % 60;
    // Odd numbers are published, 2,500 of the 5,000; FiguresRead checks for homeCards / 2, so the
    // two must change together.
    card.status = n % 2 ? QStringLiteral("Published") : QStringLiteral("Draft");
    card.createdAt = QDateTime(QDate(2026, 5, 20), QTime(9, 0));
    return card;
}

// The embedded cloud of one school with its examinations, a mark of each, and the latest one's cards.
struct ExaminationHome {
    ExaminationHome() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        WriteBatch batch = db->batch();
        // Has to follow each write: it holds batch by reference and puts a fresh one in its place
        // once the limit is reached.
        const auto commitWhenFull = [&] {
            if (batch.size() < maxWritesPerCommit) return;
            if (!batch.commit()) std::abort();
            batch = db->batch();
        };
        for (int n = 0; n < homeExaminations; ++n) {
            const Examination examination = homeExamination(n);
            examinations.push_back(examination);
            batch.set(db->collection(collections::examinations).doc(examination.id),
                      examinationToDocument(examination));
            commitWhenFull();
            StudentMark mark{QString(), homeSchool, examination.id, QStringLiteral("st-1"), QStringLiteral("Maths"), 70,
                             false,     0,          QString()};
            // The id is built from the mark's own fields, so it can only be set once they are
            // filled.
            mark.id = studentMarkId(mark.examId, mark.studentId, mark.subject);
            batch.set(db->collection(collections::studentMarks).doc(mark.id), studentMarkToDocument(mark));
            commitWhenFull();
        }
        for (int n = 0; n < homeCards; ++n) {
            const ReportCard card = homeCard(n);
            Json json = reportCardToJson(card);
            // The id becomes the document's name rather than a field, and createdAt is then stored
            // as a Timestamp in place of its JSON form.
            json.erase("id");
            DocumentMap data = documentMapFromJson(json);
            data.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(card.createdAt));
            batch.set(db->collection(collections::reportCards).doc(card.id), data);
            commitWhenFull();
        }
        // Commits what the last full batch left over; without it the final cards would be missing
        // from the store.
        if (!batch.commit()) std::abort();
        // The clock pointer shares ownership with an empty pointer, so it refers to the system
        // clock but never deletes it.
        repository = std::make_shared<ExaminationRepositoryImpl>(
            *db, std::shared_ptr<const Clock>(std::shared_ptr<void>(), &Clock::system()));
    }

    // Members are destroyed in reverse order, so the repository and database go before the folder
    // that holds their files.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::shared_ptr<ExaminationRepositoryImpl> repository;
    std::vector<Examination> examinations;
};

// Built on the first call and reused, so repeated runs of either benchmark do not fill the store
// again.
ExaminationHome& examinationHome() {
    static ExaminationHome instance;
    return instance;
}

// The whole read, step by step as the event loop runs it; the longest step is the longest turn.
void FiguresRead(benchmark::State& state) {
    auto& home = examinationHome();
    qint64 longestStep = 0;
    int steps = 0;
    ExaminationFigures figures;
    for (auto _ : state) {
        ExaminationFiguresRead read(home.repository, home.db, homeSchool, &home.examinations, homeToday);
        steps = 0;
        // The increment also counts the step that reports the end: if the third call returns true,
        // steps is 3. The count restarts with each iteration, while longestStep is the maximum
        // over all iterations of the run.
        for (bool over = false; !over; ++steps) {
            QElapsedTimer step;
            step.start();
            over = read.step();
            longestStep = std::max(longestStep, step.nsecsElapsed());
        }
        figures = read.figures();
        benchmark::DoNotOptimize(figures);
    }
    if (figures.publishedResults != homeCards / 2 || !figures.classAverage || figures.pendingMarks != 0) std::abort();
    state.counters["steps"] = steps;
    state.counters["longest step ms"] = double(longestStep) / 1e6;
}

// The examination's cards in one plain query, taken as they come.
void PlainCardsQuery(benchmark::State& state) {
    auto& home = examinationHome();
    // The query is built once, outside the timing; each iteration runs it and takes only the
    // snapshot's size, without reading the documents' data.
    const Query query = home.db->collection(collections::reportCards)
                            .whereEqualTo("schoolId", homeSchool)
                            .whereEqualTo("examId", latestExam);
    qsizetype documents = 0;
    for (auto _ : state) {
        auto snapshot = query.get();
        if (!snapshot) std::abort();
        documents = snapshot->size();
        benchmark::DoNotOptimize(documents);
    }
    if (documents != homeCards) std::abort();
    state.counters["documents"] = double(documents);
}

BENCHMARK(FiguresRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCardsQuery)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
