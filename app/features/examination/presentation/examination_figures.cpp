/*
 * Gathers a school's examination figures: upcoming examinations, started ones without marks,
 * published cards, and the average of the latest examination that has cards. The provider builds
 * an `ExaminationFiguresRead` and `StepwiseFigures` calls its `step` once per turn of the event
 * loop, so the queries do not hold up the thread in one long run. The stages run pending,
 * published, latest, average, over, and share the list `started_` and the index `next_`. A failed
 * query leaves its own figure unset and does not fail the whole read.
 */
#include "app/features/examination/presentation/examination_figures.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/examination/data/examination_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// The figures look at this many of the most recently started examinations.
constexpr std::size_t figuresStartedLimit = 100;

// The examinations begun by `today` (those not upcoming), the most recently started first, at most
// `figuresStartedLimit`.
std::vector<Examination> startedNewestFirst(const std::vector<Examination>& examinations, const QDate& today) {
    std::vector<Examination> started;
    for (const Examination& examination : examinations)
        if (examination.startDate.date() <= today) started.push_back(examination);
    std::stable_sort(started.begin(), started.end(),
                     [](const Examination& a, const Examination& b) { return a.startDate > b.startDate; });
    // Cut only after the sort, so the oldest examinations are the ones dropped.
    if (started.size() > figuresStartedLimit) started.resize(figuresStartedLimit);
    return started;
}

// The figures' read run a step per turn of the event loop, answering its promise when over.
struct StepwiseFigures {
    explicit StepwiseFigures(ExaminationFiguresRead figuresRead) : read(std::move(figuresRead)) { promise.start(); }

    // The timer's lambda holds the shared pointer, and between two steps that is what keeps the
    // run and its promise alive. Each step starts from the event loop, so the calls do not nest
    // however many steps there are.
    static void advance(const std::shared_ptr<StepwiseFigures>& run) {
        if (!run->read.step()) {
            QTimer::singleShot(0, [run] { advance(run); });
            return;
        }
        run->promise.addResult(FailureOr<ExaminationFigures>(run->read.figures()));
        run->promise.finish();
    }

    ExaminationFiguresRead read;
    QPromise<FailureOr<ExaminationFigures>> promise;
};

} // namespace

ExaminationFiguresRead::ExaminationFiguresRead(std::shared_ptr<ExaminationRepository> repository,
                                               std::shared_ptr<DocumentDatabase> documents, QString schoolId,
                                               const std::vector<Examination>* examinations, const QDate& today)
    : repository_(std::move(repository)), documents_(std::move(documents)), schoolId_(std::move(schoolId)) {
    // The list is used only during construction: `started_` holds copies, so the pointer need not
    // outlive it. Without a list `started_` stays empty, and the search for the latest examination
    // ends at once.
    if (examinations) {
        figures_.upcomingExams = upcomingExaminations(*examinations, today);
        started_ = startedNewestFirst(*examinations, today);
    }
    if (!examinations || !repository_) stage_ = Stage::published;
}

// Returns true once the read is over, and calling it again then changes nothing. A turn that only
// moves to the next stage uses up one of the `queriesPerStep` turns as well.
bool ExaminationFiguresRead::step() {
    lastStepDocuments_ = 0;
    // A page of cards ends the step, as do `queriesPerStep` mark checks and counts.
    for (std::size_t queries = 0; queries < queriesPerStep && stage_ != Stage::over; ++queries) {
        switch (stage_) {
        case Stage::pending:
            checkPending();
            break;
        case Stage::published:
            countPublished();
            break;
        case Stage::latest:
            findLatest();
            break;
        case Stage::average:
            readCardPage();
            // Leaves at once, so that one step never reads more than one page of cards.
            return stage_ == Stage::over;
        case Stage::over:
            break;
        }
    }
    return stage_ == Stage::over;
}

// Whether the next started examination has a stored mark; the count of those without one once all are
// checked, none when a check fails.
void ExaminationFiguresRead::checkPending() {
    // `pending_` reaches the figures only here, after the last check; a check that fails moves on
    // without it, so a partial count is never shown as the total.
    if (next_ == started_.size()) {
        figures_.pendingMarks = pending_;
        stage_ = Stage::published;
        return;
    }
    const auto marked = repository_->hasMarks(schoolId_, started_[next_++].id);
    if (!marked)
        stage_ = Stage::published;
    else if (!*marked)
        ++pending_;
}

void ExaminationFiguresRead::countPublished() {
    // `findLatest` walks `started_` again from its newest entry, so the index left by
    // `checkPending` must go back to 0. The next stage is set before the count, which is why a
    // failed count still lets the average be read.
    next_ = 0;
    stage_ = documents_ ? Stage::latest : Stage::over;
    if (!documents_) return;
    const auto counted = documents_->collection(collections::reportCards)
                             .whereEqualTo(QStringLiteral("schoolId"), schoolId_)
                             .whereEqualTo(QStringLiteral("status"), QStringLiteral("Published"))
                             .count();
    if (counted) figures_.publishedResults = static_cast<int>(*counted);
}

Query ExaminationFiguresRead::cardsOf(const QString& examId) const {
    return documents_->collection(collections::reportCards)
        .whereEqualTo(QStringLiteral("schoolId"), schoolId_)
        .whereEqualTo(QStringLiteral("examId"), examId);
}

// Whether the next started examination has any card: the first that has is the one averaged.
void ExaminationFiguresRead::findLatest() {
    if (next_ == started_.size()) {
        stage_ = Stage::over;
        return;
    }
    const Examination& examination = started_[next_++];
    // One card is enough to know, so the limit spares counting them all. As `started_` runs from
    // newest to oldest, the first hit is the latest examination with cards.
    const auto counted = cardsOf(examination.id).limit(1).count();
    if (!counted)
        stage_ = Stage::over;
    else if (*counted > 0) {
        latestExamId_ = examination.id;
        stage_ = Stage::average;
    }
}

// The next page of the latest examination's cards; the mean once the last page is in.
void ExaminationFiguresRead::readCardPage() {
    // The order by document id gives the pages a fixed sequence, which `startAfter` needs to
    // continue without repeating or skipping a card.
    const Query first = cardsOf(*latestExamId_).orderByDocumentId().limit(cardPageSize);
    const auto page = (lastCard_ ? first.startAfter(*lastCard_) : first).get();
    if (!page) {
        stage_ = Stage::over;
        return;
    }
    lastStepDocuments_ = page->size();
    for (const DocumentSnapshot& document : page->documents()) {
        auto card = reportCardFromDocument(document);
        // One card that cannot be read gives up the average, since a mean over the remaining cards
        // would pass for that of the whole class.
        if (!card) {
            stage_ = Stage::over;
            return;
        }
        cards_.push_back(std::move(*card));
    }
    // A full page may have more behind it. When the cards fill their pages exactly, one further
    // read comes back empty and ends the paging.
    if (page->size() == cardPageSize) {
        lastCard_ = page->documents().back();
        return;
    }
    figures_.classAverage = meanPercentage(cards_);
    stage_ = Stage::over;
}

// An examination that starts today is not upcoming; `startedNewestFirst` takes it instead, so the
// two tests must stay opposites.
int upcomingExaminations(const std::vector<Examination>& examinations, const QDate& today) {
    int upcoming = 0;
    for (const Examination& examination : examinations)
        if (examination.startDate.date() > today) ++upcoming;
    return upcoming;
}

// Each card weighs the same, whatever its maximum marks. Halves round away from zero: 60 and 63
// average 61.5 and give 62. Without cards there is no mean, which is not the same as a mean of 0.
std::optional<int> meanPercentage(const std::vector<ReportCard>& cards) {
    if (cards.empty()) return std::nullopt;
    double total = 0;
    for (const ReportCard& card : cards)
        total += card.percentage;
    return static_cast<int>(std::lround(total / static_cast<double>(cards.size())));
}

const FutureProvider<ExaminationFigures> examinationFiguresProvider = FutureProvider<ExaminationFigures>::autoDispose(
    [](Ref& ref) -> QFuture<FailureOr<ExaminationFigures>> {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        // Nobody signed in is not an error: the figures are answered at once in their default
        // state, without a query.
        if (!user) return QtFuture::makeReadyFuture(FailureOr<ExaminationFigures>(ExaminationFigures{}));
        const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider);
        // The school in effect goes before the user's own, which serves only when none is in
        // effect.
        const QString schoolId = inEffect.value_or(user->schoolId.value_or(QString()));
        const Clock* clock = ref.watch(clockProvider);
        const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
        const AsyncValue<std::vector<Examination>> examinations =
            ref.watch(examinationListProvider(ExaminationListArgs{}));
        auto run = std::make_shared<StepwiseFigures>(
            ExaminationFiguresRead(ref.watch(examinationRepositoryProvider), ref.watch(documentDatabaseProvider),
                                   schoolId, examinations.valueOrNull(), now.date()));
        QFuture<FailureOr<ExaminationFigures>> future = run->promise.future();
        // The first step waits for the event loop too, so the future is handed back before any
        // query of the read has run.
        QTimer::singleShot(0, [run] { StepwiseFigures::advance(run); });
        return future;
    },
    "examinationFiguresProvider");

} // namespace morvik
