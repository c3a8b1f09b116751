#include "app/features/ai/data/ai_prediction_counts.h"

namespace morvik {

namespace {

Json predictionCountOf(const PlatformResult<SchoolRecordCount>& counted) {
    if (!counted) return Json{{"error", toStd(counted.error().message())}};
    Json count{{"count", counted->count}, {"of", counted->of}};
    if (counted->records > 0) count["records"] = counted->records;
    return count;
}

Json predictionLoadOf(const PlatformResult<TeacherPeriodLoad>& load) {
    if (!load) return Json{{"error", toStd(load.error().message())}};
    return Json{
        {"count", load->perTeacherDay()}, {"of", load->periods}, {"teachers", load->teachers}, {"days", load->days}};
}

} // namespace

AiPredictionCounts::AiPredictionCounts(DocumentDatabase documents, const Clock& clock)
    : counts_(std::move(documents)), clock_(clock) {}

Json AiPredictionCounts::read(const QString& schoolId) const {
    if (schoolId.isEmpty()) return Json::object();
    Json attendance = predictionCountOf(counts_.studentsUnderAttendance(schoolId, clock_.now().toLocalTime().date()));
    if (!attendance.contains("error")) attendance["threshold"] = attendanceRiskPercent;
    return Json{{"feePendingCount", predictionCountOf(counts_.pendingLedgers(schoolId))},
                {"lowAttendanceCount", attendance},
                {"weakStudentCount", predictionCountOf(counts_.studentsBelowPassMark(schoolId))},
                {"avgTeacherPeriods", predictionLoadOf(counts_.teacherPeriods(schoolId))},
                {"lowStockItems", predictionCountOf(counts_.lowStockItems(schoolId))},
                {"openLeads", predictionCountOf(counts_.openLeads(schoolId))}};
}

} // namespace morvik
