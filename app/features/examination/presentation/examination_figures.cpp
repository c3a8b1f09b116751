#include "app/features/examination/presentation/examination_figures.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/core/session/session_providers.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// The figures look at this many of the most recently started examinations.
constexpr std::size_t figuresStartedLimit = 100;
// More than the cards of one class and section.
constexpr qint64 figuresClassCardLimit = 5000;

// The examinations begun by `today` (those not upcoming), the most recently started first, at most
// `figuresStartedLimit`.
std::vector<Examination> startedNewestFirst(const std::vector<Examination>& examinations, const QDate& today) {
    std::vector<Examination> started;
    for (const Examination& examination : examinations)
        if (examination.startDate.date() <= today) started.push_back(examination);
    std::stable_sort(started.begin(), started.end(),
                     [](const Examination& a, const Examination& b) { return a.startDate > b.startDate; });
    if (started.size() > figuresStartedLimit) started.resize(figuresStartedLimit);
    return started;
}

// Started examinations for which no mark is stored; none when a read fails.
std::optional<int> pendingOf(ExaminationRepository& repository, const QString& schoolId,
                             const std::vector<Examination>& started) {
    int pending = 0;
    for (const Examination& examination : started) {
        const auto marked = repository.hasMarks(schoolId, examination.id);
        if (!marked) return std::nullopt;
        if (!*marked) ++pending;
    }
    return pending;
}

std::optional<int> publishedOf(const DocumentDatabase& documents, const QString& schoolId) {
    const auto counted = documents.collection(collections::reportCards)
                             .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                             .whereEqualTo(QStringLiteral("status"), QStringLiteral("Published"))
                             .count();
    if (!counted) return std::nullopt;
    return static_cast<int>(*counted);
}

// The mean of the cards of the first started examination that has any.
std::optional<int> averageOf(const DocumentDatabase& documents, const QString& schoolId,
                             const std::vector<Examination>& started) {
    const auto cardsOf = [&](const QString& examId) {
        return documents.collection(collections::reportCards)
            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
            .whereEqualTo(QStringLiteral("examId"), examId);
    };
    const Examination* latest = nullptr;
    for (const Examination& examination : started) {
        const auto counted = cardsOf(examination.id).limit(1).count();
        if (!counted) return std::nullopt;
        if (*counted > 0) {
            latest = &examination;
            break;
        }
    }
    if (!latest) return std::nullopt;
    const auto snapshot = cardsOf(latest->id).limit(figuresClassCardLimit).get();
    if (!snapshot) return std::nullopt;
    std::vector<ReportCard> cards;
    for (const DocumentSnapshot& document : snapshot->documents()) {
        auto card = reportCardFromDocument(document);
        if (!card) return std::nullopt;
        cards.push_back(std::move(*card));
    }
    return meanPercentage(cards);
}

} // namespace

int upcomingExaminations(const std::vector<Examination>& examinations, const QDate& today) {
    int upcoming = 0;
    for (const Examination& examination : examinations)
        if (examination.startDate.date() > today) ++upcoming;
    return upcoming;
}

std::optional<int> meanPercentage(const std::vector<ReportCard>& cards) {
    if (cards.empty()) return std::nullopt;
    double total = 0;
    for (const ReportCard& card : cards)
        total += card.percentage;
    return static_cast<int>(std::lround(total / static_cast<double>(cards.size())));
}

const Provider<ExaminationFigures> examinationFiguresProvider = Provider<ExaminationFigures>::autoDispose(
    [](Ref& ref) -> ExaminationFigures {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        if (!user) return {};
        const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider);
        const QString schoolId = inEffect.value_or(user->schoolId.value_or(QString()));
        const Clock* clock = ref.watch(clockProvider);
        const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();

        ExaminationFigures figures;
        const AsyncValue<std::vector<Examination>> examinations =
            ref.watch(examinationListProvider(ExaminationListArgs{}));
        const std::vector<Examination>* list = examinations.valueOrNull();
        const std::vector<Examination> started =
            list ? startedNewestFirst(*list, now.date()) : std::vector<Examination>();
        if (list) {
            figures.upcomingExams = upcomingExaminations(*list, now.date());
            if (const std::shared_ptr<ExaminationRepository> repository = ref.watch(examinationRepositoryProvider))
                figures.pendingMarks = pendingOf(*repository, schoolId, started);
        }
        if (const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider)) {
            figures.publishedResults = publishedOf(*documents, schoolId);
            if (list) figures.classAverage = averageOf(*documents, schoolId, started);
        }
        return figures;
    },
    "examinationFiguresProvider");

} // namespace morvik
