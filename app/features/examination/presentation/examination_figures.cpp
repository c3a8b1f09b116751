#include "app/features/examination/presentation/examination_figures.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/core/session/session_providers.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include <cmath>

namespace morvik {

namespace {

// Examinations that have begun by `today` (those not upcoming) and for which no mark is stored; none when
// a read fails.
std::optional<int> pendingOf(ExaminationRepository& repository, const QString& schoolId,
                             const std::vector<Examination>& examinations, const QDate& today) {
    int pending = 0;
    for (const Examination& examination : examinations) {
        if (examination.startDate.date() > today) continue;
        const auto marks = repository.getStudentMarks(schoolId, examination.id);
        if (!marks) return std::nullopt;
        if (marks->empty()) ++pending;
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

std::optional<int> averageOf(const DocumentDatabase& documents, const QString& schoolId) {
    const auto snapshot =
        documents.collection(collections::reportCards).whereEqualTo(QStringLiteral("schoolId"), schoolId).get();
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
        if (const std::vector<Examination>* list = examinations.valueOrNull()) {
            figures.upcomingExams = upcomingExaminations(*list, now.date());
            if (const std::shared_ptr<ExaminationRepository> repository = ref.watch(examinationRepositoryProvider))
                figures.pendingMarks = pendingOf(*repository, schoolId, *list, now.date());
        }
        if (const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider)) {
            figures.publishedResults = publishedOf(*documents, schoolId);
            figures.classAverage = averageOf(*documents, schoolId);
        }
        return figures;
    },
    "examinationFiguresProvider");

} // namespace morvik
