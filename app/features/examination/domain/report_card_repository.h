#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/examination/domain/report_card.h"

#include <vector>

namespace morvik {

// The one interface to stored report cards. Every read and write is confined to the school given.
class ReportCardRepository {
public:
    virtual ~ReportCardRepository() = default;

    // UnknownFailure "Report card not found" when there is none of that id in the school.
    virtual FailureOr<ReportCard> getReportCard(const QString& schoolId, const QString& reportCardId) = 0;
    virtual FailureOr<std::vector<ReportCard>> getReportCardsByExam(const QString& schoolId, const QString& examId) = 0;
    virtual FailureOr<std::vector<ReportCard>> getReportCardsByStudent(const QString& schoolId,
                                                                       const QString& studentId) = 0;
    // The student's published cards: all a student or a parent may read.
    virtual FailureOr<std::vector<ReportCard>> getPublishedReportCardsByStudent(const QString& schoolId,
                                                                                const QString& studentId) = 0;
    // Publication runs batch by batch: the ids of the examination's cards not yet "Published", then
    // batches of at most `publishBatchLimit` of them, each "Published" as a whole or not at all (only
    // "status" and "updatedAt" change).
    static constexpr qsizetype publishBatchLimit = 400;
    virtual FailureOr<std::vector<QString>> getUnpublishedReportCardIds(const QString& schoolId,
                                                                        const QString& examId) = 0;
    virtual FailureOr<void> publishReportCardBatch(const std::vector<QString>& reportCardIds) = 0;
    // The class summary of the examination's stored cards (the fixed zero summary without any).
    virtual FailureOr<Json> getResultAnalytics(const QString& schoolId, const QString& examId) = 0;
};

} // namespace morvik
