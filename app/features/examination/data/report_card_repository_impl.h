#pragma once

#include "app/features/examination/domain/report_card_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// Report cards in the collection `report_cards` of the document database, read without a local copy.
// Every failure is an UnknownFailure with the operation's prefix ("Failed to fetch report cards: ") and
// the error's text; one unreadable card fails the whole list.
class ReportCardRepositoryImpl final : public ReportCardRepository {
public:
    explicit ReportCardRepositoryImpl(DocumentDatabase database);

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
    DocumentDatabase database_;
};

} // namespace morvik
