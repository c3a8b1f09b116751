#include "app/features/ai/domain/ai_analytics_service.h"

#include "app/core/utils/number_text.h"

#include <cmath>
#include <optional>

namespace morvik {

namespace {

// What the map holds for one prediction: a whole count over the records it names, the error of a count
// that could not be read, or nothing.
struct PredictionInput {
    std::optional<double> count;
    qint64 of = 0;
    std::optional<QString> error;
};

PredictionInput predictionInput(const Json& metrics, const char* key) {
    if (!metrics.is_object()) return {};
    const auto found = metrics.find(key);
    if (found == metrics.end() || !found->is_object()) return {};
    const auto error = found->find("error");
    if (error != found->end() && error->is_string())
        return {.error = QString::fromStdString(error->get<std::string>())};
    const auto count = found->find("count");
    const auto of = found->find("of");
    if (count == found->end() || !count->is_number() || of == found->end() || !of->is_number_integer()) return {};
    return {.count = count->get<double>(), .of = of->get<qint64>()};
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
    const char* records; // what the count was made over ("fee ledgers")
    QStringList actions;
};

// The prediction of a row from its input: `summary` and `level` decide what a counted figure says.
AiPrediction predictionOf(const PredictionRow& row, const PredictionInput& input, const QString& summary,
                          IconDataHint level) {
    AiPrediction prediction{.category = row.category, .title = QString::fromUtf8(row.title), .actions = row.actions};
    if (!input.count) {
        prediction.summary =
            input.error ? AiAnalyticsService::unreadSummary(*input.error) : AiAnalyticsService::noDataSummary();
        prediction.confidence = 0;
        prediction.levelHint = IconDataHint::low;
        return prediction;
    }
    prediction.summary = summary;
    prediction.confidence = 1;
    prediction.levelHint = level;
    prediction.signals = {QStringLiteral("Counted over all %1 %2 of the school").arg(input.of).arg(row.records),
                          QStringLiteral("A count of the records, not a sample or a forecast")};
    return prediction;
}

const std::vector<PredictionRow>& predictionRows() {
    using C = AiPredictionCategory;
    static const std::vector<PredictionRow> rows{
        {C::feeDefault,
         "feePendingCount",
         "Elevated fee default risk",
         "fee ledgers",
         {QStringLiteral("ADVISORY: Review fee reminder campaign in Communication (manual send)"),
          QStringLiteral("ADVISORY: Prioritize counsellor callbacks via Fees module"),
          QStringLiteral("ADVISORY: Discuss installment plans — never auto-waive")}},
        {C::attendanceRisk,
         "lowAttendanceCount",
         "Students at attendance risk",
         "students",
         {QStringLiteral("ADVISORY: Notify class teachers after verifying Attendance lists"),
          QStringLiteral("ADVISORY: Parent counselling for chronic cases")}},
        {C::weakStudents,
         "weakStudentCount",
         "Academic support needed",
         "students",
         {QStringLiteral("ADVISORY: Schedule remedial sessions via academics staff"),
          QStringLiteral("ADVISORY: Assign peer mentors (human decision)")}},
        {C::teacherWorkload,
         "avgTeacherPeriods",
         "Teacher workload imbalance",
         "timetable periods",
         {QStringLiteral("ADVISORY: Rebalance timetable in Timetable module"),
          QStringLiteral("ADVISORY: Hire substitute panel if vacancies persist")}},
        {C::inventoryShortage,
         "lowStockItems",
         "Inventory shortage forecast",
         "inventory items",
         {QStringLiteral("ADVISORY: Create purchase requests after manager check"),
          QStringLiteral("ADVISORY: Alert inventory manager — no auto PO")}},
        {C::admissionTrend,
         "openLeads",
         "Admission pipeline outlook",
         "admissions",
         {QStringLiteral("ADVISORY: Accelerate counselling slots"),
          QStringLiteral("ADVISORY: Follow up warm leads within 24h (manual)")}},
    };
    return rows;
}

} // namespace

QString AiAnalyticsService::noDataSummary() {
    return QStringLiteral("No data yet: this figure is not available from ERP records.");
}

QString AiAnalyticsService::unreadSummary(const QString& error) {
    return QStringLiteral("The count could not be read: ") + error;
}

std::vector<AiPrediction> AiAnalyticsService::buildPredictions(const Json& metrics) const {
    const std::vector<PredictionRow>& rows = predictionRows();
    std::vector<PredictionInput> inputs;
    for (const PredictionRow& row : rows)
        inputs.push_back(predictionInput(metrics, row.key));
    const auto count = [&inputs](size_t i) { return predictionCountText(inputs[i].count.value_or(0)); };
    const double fees = std::trunc(inputs[0].count.value_or(0));
    const double periods = inputs[3].count.value_or(0);
    return {
        predictionOf(rows[0], inputs[0], count(0) + QStringLiteral(" fee ledgers have a pending amount."),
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
        predictionOf(rows[4], inputs[4], count(4) + QStringLiteral(" items are at or below their reorder level."),
                     IconDataHint::high),
        predictionOf(rows[5], inputs[5], count(5) + QStringLiteral(" open leads (enquiries and pending applications)."),
                     IconDataHint::low),
    };
}

} // namespace morvik
