#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/features/examination/domain/report_card_repository.h"

#include <memory>

namespace morvik {

// The report cards of a desk with the offline stack. Online every read is the cloud's; offline a
// student's cards are those the synchroniser downloaded into the local result table (all a student's or
// a parent's desk downloads are their own people's published cards), so that the portals show results
// without the cloud. The other reads and the publication need the cloud.
class HybridReportCardRepository final : public ReportCardRepository {
public:
    HybridReportCardRepository(std::shared_ptr<ReportCardRepository> cloud, OfflineRegisterStore::Services services);

    FailureOr<ReportCard> getReportCard(const QString& schoolId, const QString& reportCardId) override;
    FailureOr<std::vector<ReportCard>> getReportCardsByExam(const QString& schoolId, const QString& examId) override;
    FailureOr<std::vector<ReportCard>> getReportCardsByStudent(const QString& schoolId,
                                                               const QString& studentId) override;
    FailureOr<std::vector<ReportCard>> getPublishedReportCardsByStudent(const QString& schoolId,
                                                                        const QString& studentId) override;
    FailureOr<std::vector<QString>> getUnpublishedReportCardIds(const QString& schoolId,
                                                                const QString& examId) override;
    FailureOr<void> publishReportCardBatch(const std::vector<QString>& reportCardIds) override;
    FailureOr<Json> getResultAnalytics(const QString& schoolId, const QString& examId) override;

private:
    // The student's cards of the school held in the local store (only the published ones when asked).
    FailureOr<std::vector<ReportCard>> localCards(const QString& schoolId, const QString& studentId,
                                                  bool publishedOnly) const;

    std::shared_ptr<ReportCardRepository> cloud_;
    OfflineRegisterStore store_;
};

} // namespace morvik
