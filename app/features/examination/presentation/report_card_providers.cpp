/*
 * Feeds the report card pages with cards and class analytics and runs the two actions on an
 * examination's cards. Reads start from watchReportCardReader, which settles the repository, the
 * school and, for a student or a parent, the students they are limited to; since it watches its
 * sources, a change in them rebuilds the result. The actions show loading, check the permission,
 * do their work and then invalidate the list so that it is read again. Publishing is spread over
 * event-loop turns by a zero timer.
 */
#include "app/features/examination/presentation/report_card_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/offline/desk_own_records.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/require_permission.h"
#include "app/features/examination/data/hybrid_report_card_repository.h"
#include "app/features/examination/data/report_card_repository_impl.h"
#include "app/features/examination/domain/examination_repository.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/examination/presentation/examination_result_providers.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace morvik {

namespace {

// What every read needs: the repository, the school and, for a student or a parent, their students.
struct ReportCardReader {
    std::shared_ptr<ReportCardRepository> repository;
    QString schoolId;
    // Unset means no limit to certain students; an empty list means a limit that lets no student
    // through, which yields no cards.
    std::optional<QStringList> ownStudents;
};

// None while nobody is signed in.
FailureOr<std::optional<ReportCardReader>> watchReportCardReader(Ref& ref) {
    // There are three outcomes: a failure, an empty optional while nobody is signed in, and a
    // filled reader. Callers therefore test the outer result first and the inner one next.
    // Watching, rather than reading, ties the calling provider to each source reached here.
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    if (!user) return std::optional<ReportCardReader>();
    std::shared_ptr<ReportCardRepository> repository = ref.watch(reportCardRepositoryProvider);
    const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider);
    const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
    if (!repository || !documents) return documentDatabaseUnavailable();
    auto own = deskOwnStudentRecordIds(*documents, user, ref.watch(hybridOfflineBootstrapProvider).get());
    if (!own) return own.failure();
    return std::optional<ReportCardReader>(ReportCardReader{
        std::move(repository), inEffect.value_or(user->schoolId.value_or(QString())), std::move(*own)});
}

Failure reportCardNotFound() {
    return UnknownFailure(QStringLiteral("Report card not found"));
}

} // namespace

const Provider<std::shared_ptr<ReportCardRepository>> reportCardRepositoryProvider =
    Provider<std::shared_ptr<ReportCardRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<ReportCardRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            auto cloud = std::make_shared<ReportCardRepositoryImpl>(*documents);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            // Without a ready offline stack the cloud repository serves alone. Readiness is asked
            // when the provider is built.
            if (!stack || !stack->isReady()) return cloud;
            // The services are taken from the stack before the next line moves the pointer away
            // and leaves it null.
            auto hybrid = std::make_shared<HybridReportCardRepository>(cloud, OfflineRegisterStore::servicesOf(*stack));
            return stackBoundRepository<ReportCardRepository>(std::move(stack), std::move(hybrid));
        },
        "reportCardRepositoryProvider");

AsyncValue<std::vector<ReportCard>> ReportCardList::build(Ref& ref) {
    // A fresh build is a load, so an earlier action's error mark is dropped. publicationNotice_ is
    // left alone, since publishing sets it just before asking for this build.
    actionFailed_ = false;
    auto reader = watchReportCardReader(ref);
    if (!reader) return AsyncValue<std::vector<ReportCard>>::error(reader.failure());
    if (!*reader) return AsyncValue<std::vector<ReportCard>>::data({});
    const ReportCardReader& r = **reader;
    if (!r.ownStudents)
        return AsyncValue<std::vector<ReportCard>>::fromResult(r.repository->getReportCardsByExam(r.schoolId, examId_));
    // A student or a parent: their own students' cards of the examination, read student by student.
    std::vector<ReportCard> own;
    // This query names no examination, so cards of the student's other examinations are dropped
    // here. One failed student fails the whole list instead of showing part of it.
    for (const QString& studentId : *r.ownStudents) {
        auto cards = r.repository->getPublishedReportCardsByStudent(r.schoolId, studentId);
        if (!cards) return AsyncValue<std::vector<ReportCard>>::error(cards.failure());
        for (ReportCard& card : *cards)
            if (card.examId == examId_) own.push_back(std::move(card));
    }
    return AsyncValue<std::vector<ReportCard>>::data(std::move(own));
}

void ReportCardList::failAction(const Failure& failure) {
    // Marked before setState, so whoever hears of the new state already finds actionFailed() true.
    actionFailed_ = true;
    setState(AsyncValue<std::vector<ReportCard>>::error(failure));
}

void ReportCardList::generateReportCards() {
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (!user) return;
    publicationNotice_.clear();
    // From here on each way out has to replace the loading state, through failAction or the
    // rebuild at the end; a bare return would leave the page loading.
    setState(AsyncValue<std::vector<ReportCard>>::loading());
    if (auto allowed = requirePermission(user, AppPermission::examManage); !allowed)
        return failAction(allowed.failure());
    const QString schoolId = ref().read(effectiveSchoolIdProvider).value_or(user->schoolId.value_or(QString()));
    const std::shared_ptr<ExaminationRepository> examinations = ref().read(examinationRepositoryProvider);
    const std::shared_ptr<ExaminationResultService> service = ref().read(examinationResultServiceProvider);
    if (!examinations || !service) return failAction(documentDatabaseUnavailable());
    // The cards of the examination's own class and section.
    auto listed = examinations->getExaminations(schoolId);
    if (!listed) return failAction(listed.failure());
    // Only the examination's id is held here, so its record is looked up for the class and section
    // the processing is given.
    const auto examination =
        std::find_if(listed->begin(), listed->end(), [this](const Examination& held) { return held.id == examId_; });
    if (examination == listed->end()) return failAction(ServerFailure(QStringLiteral("Examination not found")));
    auto written = service->processAndWriteResults(examination->classId, examId_, schoolId, examination->sectionId);
    if (!written) return failAction(written.failure());
    ref().invalidateSelf();
}

void ReportCardList::publishReportCards() {
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (!user) return;
    publicationNotice_.clear();
    setState(AsyncValue<std::vector<ReportCard>>::loading());
    if (auto allowed = requirePermission(user, AppPermission::examManage); !allowed)
        return failAction(allowed.failure());
    const QString schoolId = ref().read(effectiveSchoolIdProvider).value_or(user->schoolId.value_or(QString()));
    const std::shared_ptr<ReportCardRepository> repository = ref().read(reportCardRepositoryProvider);
    if (!repository) return failAction(documentDatabaseUnavailable());
    // The ids are settled once, here: cards that come to be unpublished while the batches run wait
    // for the next publication.
    auto unpublished = repository->getUnpublishedReportCardIds(schoolId, examId_);
    if (!unpublished) return failAction(unpublished.failure());
    publishNextBatch(repository, std::move(*unpublished), 0);
}

// One batch an event-loop turn, so that a large examination keeps the window live.
void ReportCardList::publishNextBatch(std::shared_ptr<ReportCardRepository> repository, std::vector<QString> ids,
                                      qsizetype published) {
    const qsizetype total = qsizetype(ids.size());
    // Also the way out when there was nothing to publish: 0 of 0 gives "Published 0 report cards"
    // at once.
    if (published == total) {
        publicationNotice_ = QStringLiteral("Published %1 report cards").arg(total);
        ref().invalidateSelf();
        return;
    }
    // The last batch may be short. Were the limit 20, 50 ids would go as 0 to 20, 20 to 40 and 40
    // to 50.
    const qsizetype end = std::min(total, published + ReportCardRepository::publishBatchLimit);
    const std::vector<QString> batch(ids.begin() + published, ids.begin() + end);
    // `published` counts the batches before this one: if the batch starting at 20 of 50 fails, the
    // notice says 20 of 50. The list is rebuilt rather than sent through failAction, so the
    // failure is told in the notice and not as the list's error.
    if (auto done = repository->publishReportCardBatch(batch); !done) {
        // What was committed stays published; the next "Publish All" takes the rest.
        publicationNotice_ = QStringLiteral("Error: %1 (%2 of %3 report cards published)")
                                 .arg(done.failure().message)
                                 .arg(published)
                                 .arg(total);
        ref().invalidateSelf();
        return;
    }
    // With batchContext_ as the timer's context the call is dropped once the notifier is
    // destroyed, so the captured `this` is not used after its end. The lambda is mutable so that
    // the ids can be moved on from turn to turn instead of copied.
    QTimer::singleShot(0, &batchContext_,
                       [this, repository = std::move(repository), ids = std::move(ids), end]() mutable {
                           publishNextBatch(std::move(repository), std::move(ids), end);
                       });
}

// Each examination id has its own notifier, so the loading state, error and notice of one
// examination do not show on another's list.
const ProviderFamily<NotifierKind<ReportCardList>, QString> reportCardListProvider =
    NotifierProvider<ReportCardList>::autoDisposeFamily<QString>(
        [](const QString& examId) { return std::make_unique<ReportCardList>(examId); }, "reportCardListProvider");

const FutureProviderFamily<ReportCard, QString> reportCardDetailProvider =
    FutureProvider<ReportCard>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& reportCardId) -> FailureOr<ReportCard> {
            auto reader = watchReportCardReader(ref);
            if (!reader) return reader.failure();
            if (!*reader) return UnknownFailure(QStringLiteral("Not authenticated"));
            const ReportCardReader& r = **reader;
            auto card = r.repository->getReportCard(r.schoolId, reportCardId);
            // For a student or a parent, a card that is another's or not yet published gives the
            // same failure as a missing one. Without a student limit the card is given whatever
            // its status.
            if (card && r.ownStudents &&
                (!r.ownStudents->contains(card->studentId) || card->status != publishedReportCardStatus))
                return reportCardNotFound();
            // The rules refuse another's card to a student or a parent: to them it does not exist.
            if (!card && r.ownStudents) return reportCardNotFound();
            return card;
        },
        "reportCardDetailProvider");

const FutureProviderFamily<Json, QString> resultAnalyticsProvider = FutureProvider<Json>::autoDisposeFamily<QString>(
    [](Ref& ref, const QString& examId) -> FailureOr<Json> {
        auto reader = watchReportCardReader(ref);
        if (!reader) return reader.failure();
        if (!*reader) return Json::object();
        return (*reader)->repository->getResultAnalytics((*reader)->schoolId, examId);
    },
    "resultAnalyticsProvider");

const FutureProviderFamily<std::vector<ReportCard>, QString> studentReportCardsProvider =
    FutureProvider<std::vector<ReportCard>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& studentId) -> FailureOr<std::vector<ReportCard>> {
            auto reader = watchReportCardReader(ref);
            if (!reader) return reader.failure();
            if (!*reader) return std::vector<ReportCard>();
            const ReportCardReader& r = **reader;
            // Only readers limited to certain students are held to published cards. A student
            // outside that limit gives an empty list here, while reportCardDetailProvider answers
            // with a failure.
            if (!r.ownStudents) return r.repository->getReportCardsByStudent(r.schoolId, studentId);
            if (!r.ownStudents->contains(studentId)) return std::vector<ReportCard>();
            return r.repository->getPublishedReportCardsByStudent(r.schoolId, studentId);
        },
        "studentReportCardsProvider");

} // namespace morvik
