#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/reports/domain/report_summary.h"

#include <vector>

namespace morvik {

// The stored report summaries of one school.
class ReportRepository {
public:
    virtual ~ReportRepository() = default;

    // Every summary of the school, newest first; one unreadable summary fails the whole list.
    virtual FailureOr<std::vector<ReportSummary>> getReports(const ReportQueryParams& params) = 0;
};

} // namespace morvik
