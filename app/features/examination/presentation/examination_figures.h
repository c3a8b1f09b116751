#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/examination/domain/examination.h"
#include "app/features/examination/domain/report_card.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QDate>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The examination home's figures for the school; a figure that could not be read is absent.
struct ExaminationFigures {
    // Examinations that start after today.
    std::optional<int> upcomingExams;
    // Report cards published.
    std::optional<int> publishedResults;
    // Examinations that have started and have no stored mark, among the most recently started.
    std::optional<int> pendingMarks;
    // The mean percentage of the report cards of the most recently started examination that has any, in
    // whole percent; absent without one.
    std::optional<int> classAverage;

    bool operator==(const ExaminationFigures&) const = default;
};

// How many of the examinations start after `today`.
int upcomingExaminations(const std::vector<Examination>& examinations, const QDate& today);
// The report cards' mean percentage rounded to a whole percent; none without a card.
std::optional<int> meanPercentage(const std::vector<ReportCard>& cards);

class ExaminationRepository;

// The figures of one school read in small steps, so that a turn of the event loop holds one step: at most
// `queriesPerStep` mark checks and counts, and at most one page of the latest examination's report cards.
class ExaminationFiguresRead {
public:
    // Report cards read in one step.
    static constexpr qint64 cardPageSize = 250;
    // Mark checks and counts made in one step.
    static constexpr std::size_t queriesPerStep = 10;

    // `examinations` are the school's, when they could be read; either source may be missing.
    ExaminationFiguresRead(std::shared_ptr<ExaminationRepository> repository,
                           std::shared_ptr<DocumentDatabase> documents, QString schoolId,
                           const std::vector<Examination>* examinations, const QDate& today);

    // Takes the next step; whether the read is over.
    bool step();
    // The report cards the last step read.
    qint64 lastStepDocuments() const { return lastStepDocuments_; }
    const ExaminationFigures& figures() const { return figures_; }

private:
    enum class Stage { pending, published, latest, average, over };

    void checkPending();
    void countPublished();
    void findLatest();
    void readCardPage();
    Query cardsOf(const QString& examId) const;

    std::shared_ptr<ExaminationRepository> repository_;
    std::shared_ptr<DocumentDatabase> documents_;
    QString schoolId_;
    std::vector<Examination> started_;
    Stage stage_ = Stage::pending;
    std::size_t next_ = 0;
    int pending_ = 0;
    std::optional<QString> latestExamId_;
    std::optional<DocumentSnapshot> lastCard_;
    std::vector<ReportCard> cards_;
    qint64 lastStepDocuments_ = 0;
    ExaminationFigures figures_;
};

// The figures of the school in effect (else the signed-in user's school) on the clock's day, read for the
// signed-in user with count queries and one examination's cards, never the school's history, a step per
// turn of the event loop; all absent while nobody is signed in.
extern const FutureProvider<ExaminationFigures> examinationFiguresProvider;

} // namespace morvik
