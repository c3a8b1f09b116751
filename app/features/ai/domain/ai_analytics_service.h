#pragma once

#include "app/core/utils/json.h"
#include "app/features/ai/domain/ai_prediction.h"

#include <vector>

namespace morvik {

// Six heuristic predictions (fee default, attendance risk, weak students, teacher workload, inventory
// shortage, admission pipeline) from a map of counts: "feePendingCount", "lowAttendanceCount",
// "weakStudentCount", "avgTeacherPeriods" (a real), "lowStockItems" and "openLeads". A count the map does
// not hold as a number is no figure of the school: its prediction says so, at confidence 0 and level low,
// with no signals. Nothing is learned or stored.
class AiAnalyticsService {
public:
    static QString noDataSummary();

    std::vector<AiPrediction> buildPredictions(const Json& metrics) const;
};

} // namespace morvik
