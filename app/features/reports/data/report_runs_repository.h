#pragma once

#include "app/features/reports/domain/report_repository.h"

#include <functional>
#include <memory>

namespace morvik {

class ReportHistory;

// The stored report summaries of a school together with the school's report runs of this desk's
// history (each run one summary: the report's title and category, its format and rows, when it finished
// and who ran it), newest first. The history is asked at each listing; none while reporting is not up.
class ReportRunsRepository final : public ReportRepository {
public:
    using HistorySource = std::function<const ReportHistory*()>;

    ReportRunsRepository(std::shared_ptr<ReportRepository> stored, HistorySource history, QString schoolId);

    FailureOr<std::vector<ReportSummary>> getReports(const ReportQueryParams& params) override;

private:
    std::shared_ptr<ReportRepository> stored_;
    HistorySource history_;
    QString schoolId_;
};

} // namespace morvik
