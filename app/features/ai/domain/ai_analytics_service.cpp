#include "app/features/ai/domain/ai_analytics_service.h"

#include "app/core/utils/number_text.h"

#include <cmath>
#include <optional>

namespace morvik {

namespace {

// The number under `key`, or none when the map lacks it or holds anything else there.
std::optional<double> predictionInput(const Json& metrics, const char* key) {
    if (!metrics.is_object()) return std::nullopt;
    const auto found = metrics.find(key);
    if (found == metrics.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// A count read as a whole number, its fraction dropped.
QString predictionCountText(double count) {
    const double whole = std::trunc(count);
    return std::isfinite(whole) ? QString::number(qint64(whole)) : numberText(whole);
}

struct PredictionRow {
    AiPredictionCategory category;
    const char* key;
    const char* title;
    double confidence;
    QStringList signals;
    QStringList actions;
};

// The prediction of a row from its input: `summary` and `level` decide what a present figure says.
AiPrediction predictionOf(const PredictionRow& row, const std::optional<double>& input, const QString& summary,
                          IconDataHint level) {
    AiPrediction prediction{.category = row.category, .title = QString::fromUtf8(row.title), .actions = row.actions};
    if (!input) {
        prediction.summary = AiAnalyticsService::noDataSummary();
        prediction.confidence = 0;
        prediction.levelHint = IconDataHint::low;
        return prediction;
    }
    prediction.summary = summary;
    prediction.confidence = row.confidence;
    prediction.levelHint = level;
    prediction.signals = row.signals;
    return prediction;
}

const std::vector<PredictionRow>& predictionRows() {
    using C = AiPredictionCategory;
    static const std::vector<PredictionRow> rows{
        {C::feeDefault,
         "feePendingCount",
         "Elevated fee default risk",
         0.78,
         {QStringLiteral("Pending invoices > 15 days"), QStringLiteral("Partial payment history"),
          QStringLiteral("SMS reminder open rate declining")},
         {QStringLiteral("ADVISORY: Review fee reminder campaign in Communication (manual send)"),
          QStringLiteral("ADVISORY: Prioritize counsellor callbacks via Fees module"),
          QStringLiteral("ADVISORY: Discuss installment plans — never auto-waive")}},
        {C::attendanceRisk,
         "lowAttendanceCount",
         "Students at attendance risk",
         0.81,
         {QStringLiteral("3+ consecutive absences"), QStringLiteral("Monday/Friday absentee spikes")},
         {QStringLiteral("ADVISORY: Notify class teachers after verifying Attendance lists"),
          QStringLiteral("ADVISORY: Parent counselling for chronic cases")}},
        {C::weakStudents,
         "weakStudentCount",
         "Academic support needed",
         0.74,
         {QStringLiteral("Score < 40% in last two tests"), QStringLiteral("Missing homework streak")},
         {QStringLiteral("ADVISORY: Schedule remedial sessions via academics staff"),
          QStringLiteral("ADVISORY: Assign peer mentors (human decision)")}},
        {C::teacherWorkload,
         "avgTeacherPeriods",
         "Teacher workload imbalance",
         0.69,
         {QStringLiteral("Uneven section distribution"), QStringLiteral("Substitution frequency")},
         {QStringLiteral("ADVISORY: Rebalance timetable in Timetable module"),
          QStringLiteral("ADVISORY: Hire substitute panel if vacancies persist")}},
        {C::inventoryShortage,
         "lowStockItems",
         "Inventory shortage forecast",
         0.72,
         {QStringLiteral("Below reorder level"), QStringLiteral("High issue velocity")},
         {QStringLiteral("ADVISORY: Create purchase requests after manager check"),
          QStringLiteral("ADVISORY: Alert inventory manager — no auto PO")}},
        {C::admissionTrend,
         "openLeads",
         "Admission pipeline outlook",
         0.66,
         {QStringLiteral("Walk-in peak on weekends"), QStringLiteral("WhatsApp lead growth")},
         {QStringLiteral("ADVISORY: Accelerate counselling slots"),
          QStringLiteral("ADVISORY: Follow up warm leads within 24h (manual)")}},
    };
    return rows;
}

} // namespace

QString AiAnalyticsService::noDataSummary() {
    return QStringLiteral("No data yet: this figure is not available from ERP records.");
}

std::vector<AiPrediction> AiAnalyticsService::buildPredictions(const Json& metrics) const {
    const std::vector<PredictionRow>& rows = predictionRows();
    std::vector<std::optional<double>> inputs;
    for (const PredictionRow& row : rows)
        inputs.push_back(predictionInput(metrics, row.key));
    const auto count = [&inputs](size_t i) { return predictionCountText(inputs[i].value_or(0)); };
    const double fees = std::trunc(inputs[0].value_or(0));
    const double periods = inputs[3].value_or(0);
    return {
        predictionOf(rows[0], inputs[0],
                     count(0) + QStringLiteral(" accounts show delayed payment patterns for the current term."),
                     fees > 15 ? IconDataHint::high : IconDataHint::medium),
        predictionOf(rows[1], inputs[1],
                     count(1) + QStringLiteral(" students may trend below 75% if pattern continues (estimate)."),
                     IconDataHint::medium),
        predictionOf(rows[2], inputs[2],
                     count(2) + QStringLiteral(" learners may need support based on recent assessments (sample)."),
                     IconDataHint::medium),
        predictionOf(rows[3], inputs[3],
                     QStringLiteral("Average load ") + fixedText(periods, 1) +
                         QStringLiteral(" periods/day; some staff may exceed thresholds."),
                     periods > 6.0 ? IconDataHint::medium : IconDataHint::low),
        predictionOf(rows[4], inputs[4], count(4) + QStringLiteral(" SKUs may stock-out within 14 days (heuristic)."),
                     IconDataHint::high),
        predictionOf(rows[5], inputs[5],
                     count(5) +
                         QStringLiteral(" open leads; conversion outlook moderate for next 30 days (heuristic)."),
                     IconDataHint::low),
    };
}

} // namespace morvik
