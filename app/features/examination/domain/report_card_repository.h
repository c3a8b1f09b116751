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
    // Every card of the examination becomes "Published", in one batch: all of them or none.
    virtual FailureOr<void> publishReportCards(const QString& schoolId, const QString& examId) = 0;
    // The class summary of the examination's stored cards (the fixed zero summary without any).
    virtual FailureOr<Json> getResultAnalytics(const QString& schoolId, const QString& examId) = 0;
};

} // namespace morvik
