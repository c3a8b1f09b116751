/*
 * Sends report card calls to the cloud repository, except that the two reads of one student's
 * cards turn to the local register when the store reports itself offline. The choice is made anew
 * on each call, and a cloud failure while online is returned as it is, with no second try on the
 * local rows. Local rows are decoded and passed through the strict reader that stored documents
 * also use, so both sources give domain cards under the same rules.
 */
#include "app/features/examination/data/hybrid_report_card_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/examination/data/report_card_dto.h"

namespace morvik {

namespace {

// The same local kind goes in here with an underscore added and into the "kind" filter of
// localCards, so a change to the constant reaches both.
const OfflineRegister reportCardOfflineRegister{LocalEntityType::result, QStringLiteral("report_card"),
                                                CacheKeys::results, reportCardLocalKind + u'_'};

} // namespace

HybridReportCardRepository::HybridReportCardRepository(std::shared_ptr<ReportCardRepository> cloud,
                                                       OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)), store_(reportCardOfflineRegister, services) {}

FailureOr<std::vector<ReportCard>>
HybridReportCardRepository::localCards(const QString& schoolId, const QString& studentId, bool publishedOnly) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<ReportCard>> {
        // The query narrows by school and kind only; the student and the status are tested in the
        // loop.
        LocalQuery query;
        query.schoolId = schoolId;
        query.filters = Json{{"kind", toStd(reportCardLocalKind)}};
        std::vector<ReportCard> cards;
        for (const Json& row : store_.queryAll(query)) {
            Json form = EntityJsonCodec::domainMap(row);
            // The id has to be set before the parse, because the reader refuses a form without
            // one.
            form["id"] = toStd(store_.entityIdOf(QString::fromStdString(row.value("id", std::string()))));
            // Testing the student before the parse keeps a malformed card of another student from
            // failing this list.
            if (form.value("studentId", std::string()) != toStd(studentId)) continue;
            auto card = reportCardFromJson(form);
            // One unreadable card of this student fails the whole read. The status is tested
            // later, so even an unpublished card can do so when only published ones were asked
            // for.
            if (!card) return UnknownFailure(QStringLiteral("Offline report cards: ") + card.failure().message);
            if (publishedOnly && card->status != publishedReportCardStatus) continue;
            cards.push_back(std::move(*card));
        }
        return cards;
    });
}

FailureOr<ReportCard> HybridReportCardRepository::getReportCard(const QString& schoolId, const QString& reportCardId) {
    return cloud_->getReportCard(schoolId, reportCardId);
}

FailureOr<std::vector<ReportCard>> HybridReportCardRepository::getReportCardsByExam(const QString& schoolId,
                                                                                    const QString& examId) {
    return cloud_->getReportCardsByExam(schoolId, examId);
}

FailureOr<std::vector<ReportCard>> HybridReportCardRepository::getReportCardsByStudent(const QString& schoolId,
                                                                                       const QString& studentId) {
    if (!store_.online()) return localCards(schoolId, studentId, false);
    return cloud_->getReportCardsByStudent(schoolId, studentId);
}

FailureOr<std::vector<ReportCard>>
HybridReportCardRepository::getPublishedReportCardsByStudent(const QString& schoolId, const QString& studentId) {
    if (!store_.online()) return localCards(schoolId, studentId, true);
    return cloud_->getPublishedReportCardsByStudent(schoolId, studentId);
}

FailureOr<std::vector<QString>> HybridReportCardRepository::getUnpublishedReportCardIds(const QString& schoolId,
                                                                                        const QString& examId) {
    return cloud_->getUnpublishedReportCardIds(schoolId, examId);
}

FailureOr<void> HybridReportCardRepository::publishReportCardBatch(const std::vector<QString>& reportCardIds) {
    // There is no offline branch: this method neither queues the ids nor changes the local rows.
    return cloud_->publishReportCardBatch(reportCardIds);
}

FailureOr<Json> HybridReportCardRepository::getResultAnalytics(const QString& schoolId, const QString& examId) {
    return cloud_->getResultAnalytics(schoolId, examId);
}

} // namespace morvik
