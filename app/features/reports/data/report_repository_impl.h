#pragma once

#include "app/features/reports/domain/report_repository.h"

#include "morvik/platform/document_database.h"

namespace morvik {

// The summaries of `reports` whose "schoolId" is the given school (the empty text matches only
// summaries stored with an empty school), newest first by "generatedAt".
class ReportRepositoryImpl final : public ReportRepository {
public:
    ReportRepositoryImpl(DocumentDatabase database, QString schoolId);

    FailureOr<std::vector<ReportSummary>> getReports(const ReportQueryParams& params) override;

    const QString& schoolId() const { return schoolId_; }

private:
    DocumentDatabase database_;
    QString schoolId_;
};

} // namespace morvik
