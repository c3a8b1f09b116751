#pragma once

#include "app/core/utils/json.h"
#include "app/features/ai/domain/ai_prediction.h"

#include <vector>

namespace morvik {

// Six predictions (fee default, attendance risk, weak students, teacher workload, inventory shortage,
// admission pipeline) from a map of counts: "feePendingCount", "lowAttendanceCount", "weakStudentCount",
// "avgTeacherPeriods" (a real), "lowStockItems" and "openLeads", each {"count": n, "of": records} for a
// count made over every record of the school (a count of students adds "records", the marks it was made
// from, the attendance count its "threshold" percentage, the load "teachers" and "days"), or {"error": text}
// for one that could not be read. A counted figure is exact: its confidence is 1 and its signals name what
// it rests on: the count, the records it was made over and the test it applied. A
// count that could not be read shows its error, and one the map does not hold is no figure of the school;
// both at confidence 0 and level low, with no signals. Nothing is learned or stored.
class AiAnalyticsService {
public:
    static QString noDataSummary();
    static QString unreadSummary(const QString& error);

    std::vector<AiPrediction> buildPredictions(const Json& metrics) const;
};

} // namespace morvik
