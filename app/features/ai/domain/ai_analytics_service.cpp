/*
 * Turns a map of school counts into six advisory predictions. Each row of a fixed table gives the
 * key to look up, the wording and the suggested actions. The entry under that key is parsed into a
 * PredictionInput, which is then joined with its row, a summary and a level. Parsing ends in a
 * count, an error text or nothing, and the last two replace the prepared summary and level. Rows
 * and parsed inputs share one order, so the numeric indexes in buildPredictions depend on the
 * order of the table.
 */
#include "app/features/ai/domain/ai_analytics_service.h"

#include "app/core/utils/number_text.h"

#include <cmath>
#include <optional>

namespace morvik {

namespace {

// What the map holds for one prediction: a whole count over the records it names, the error of a count
// that could not be read, or nothing.
struct PredictionInput {
    // Empty means there is no figure to show, which is different from a count of 0: zero is still
    // a counted figure with confidence 1.
    std::optional<double> count;
    qint64 of = 0;
    std::optional<QString> error;
    qint64 records = 0, teachers = 0, days = 0; // what a count of students or of a load rests on
    double threshold = 0;                       // the percentage a count of students is under
};

// Reads a supporting number leniently: a missing key or a real such as 4.5 gives 0, and the
// prediction itself still stands.
qint64 predictionWhole(const Json& count, const char* key) {
    const auto found = count.find(key);
    return found != count.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

PredictionInput predictionInput(const Json& metrics, const char* key) {
    if (!metrics.is_object()) return {};
    const auto found = metrics.find(key);
    if (found == metrics.end() || !found->is_object()) return {};
    // The error is looked at first, so an entry with both an error and a count is treated as
    // unread.
    const auto error = found->find("error");
    if (error != found->end() && error->is_string())
        return {.error = QString::fromStdString(error->get<std::string>())};
    const auto count = found->find("count");
    const auto of = found->find("of");
    // The count may be whole or real, but "of" must be a whole number. If either fails, the whole
    // entry is dropped and shows as no data, since the signals could not say what the count rests
    // on.
    if (count == found->end() || !count->is_number() || of == found->end() || !of->is_number_integer()) return {};
    return {.count = count->get<double>(),
            .of = of->get<qint64>(),
            .records = predictionWhole(*found, "records"),
            .teachers = predictionWhole(*found, "teachers"),
            .days = predictionWhole(*found, "days"),
            .threshold = found->value("threshold", 0.0)};
}

// A count read as a whole number, its fraction dropped.
QString predictionCountText(double count) {
    // 12.9 becomes 12 and prints as "12". An infinite or NaN value has no integer form, so it goes
    // to numberText and is not cast.
    const double whole = std::trunc(count);
    return std::isfinite(whole) ? QString::number(qint64(whole)) : numberText(whole);
}

// One line of the fixed table: what a prediction says whatever the figures are, and the function
// that words its evidence.
struct PredictionRow {
    AiPredictionCategory category;
    const char* key;
    const char* title;
    // What a counted figure rests on, in the words of its signals.
    QStringList (*signals)(const PredictionInput& input);
    QStringList actions;
};

const QString predictionNotSampled = QStringLiteral("A count of the records, not a sample or a forecast");

// The signals of a count made over every record of a kind ("fee ledgers").
template <const char* records> QStringList predictionCountedOver(const PredictionInput& input) {
    return {QStringLiteral("Counted over all %1 %2 of the school").arg(input.of).arg(QLatin1String(records)),
            predictionNotSampled};
}

// These names are arrays at namespace scope because a string literal cannot be a template
// argument; each one gives predictionCountedOver a separate function with the plain signature the
// table stores.
const char predictionLedgers[] = "fee ledgers";
const char predictionItems[] = "inventory items";
const char predictionAdmissions[] = "admissions";

// Here "of" counts students and "records" the marks behind them. With a threshold of 75 the second
// signal reads "Under 75% of a student's marks present or late", as only the "%1" is replaced and
// the percent sign after it stays.
QStringList predictionAttendanceSignals(const PredictionInput& input) {
    return {QStringLiteral("Based on %1 attendance marks of %2 students this term").arg(input.records).arg(input.of),
            QStringLiteral("Under %1% of a student's marks present or late").arg(QString::number(input.threshold)),
            predictionNotSampled};
}

QStringList predictionMarksSignals(const PredictionInput& input) {
    return {QStringLiteral("Based on %1 subject marks of %2 students").arg(input.records).arg(input.of),
            QStringLiteral("Each mark judged against its examination's maximum and passing marks"),
            predictionNotSampled};
}

// For the load, "of" is the number of timetable periods, not of people; teachers and days come
// from their own keys.
QStringList predictionWorkloadSignals(const PredictionInput& input) {
    return {QStringLiteral("Based on %1 timetable periods of %2 teachers over %3 days")
                .arg(input.of)
                .arg(input.teachers)
                .arg(input.days),
            predictionNotSampled};
}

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
    prediction.signals = row.signals(input);
    return prediction;
}

const std::vector<PredictionRow>& predictionRows() {
    using C = AiPredictionCategory;
    // Keep this order in step with buildPredictions, which picks rows by position: 0 is fees, 3 is
    // teacher load, 5 is admissions. Moving a row alone would pair its title with another row's
    // summary and threshold.
    static const std::vector<PredictionRow> rows{
        {C::feeDefault,
         "feePendingCount",
         "Elevated fee default risk",
         predictionCountedOver<predictionLedgers>,
         {QStringLiteral("ADVISORY: Review fee reminder campaign in Communication (manual send)"),
          QStringLiteral("ADVISORY: Prioritize counsellor callbacks via Fees module"),
          QStringLiteral("ADVISORY: Discuss installment plans — never auto-waive")}},
        {C::attendanceRisk,
         "lowAttendanceCount",
         "Students at attendance risk",
         predictionAttendanceSignals,
         {QStringLiteral("ADVISORY: Notify class teachers after verifying Attendance lists"),
          QStringLiteral("ADVISORY: Parent counselling for chronic cases")}},
        {C::weakStudents,
         "weakStudentCount",
         "Academic support needed",
         predictionMarksSignals,
         {QStringLiteral("ADVISORY: Schedule remedial sessions via academics staff"),
          QStringLiteral("ADVISORY: Assign peer mentors (human decision)")}},
        {C::teacherWorkload,
         "avgTeacherPeriods",
         "Teacher workload imbalance",
         predictionWorkloadSignals,
         {QStringLiteral("ADVISORY: Rebalance timetable in Timetable module"),
          QStringLiteral("ADVISORY: Hire substitute panel if vacancies persist")}},
        {C::inventoryShortage,
         "lowStockItems",
         "Inventory shortage forecast",
         predictionCountedOver<predictionItems>,
         {QStringLiteral("ADVISORY: Create purchase requests after manager check"),
          QStringLiteral("ADVISORY: Alert inventory manager — no auto PO")}},
        {C::admissionTrend,
         "openLeads",
         "Admission pipeline outlook",
         predictionCountedOver<predictionAdmissions>,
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

// Parses one input per row first, then words each summary. A map that is not an object yields six
// predictions without data, not an empty list.
std::vector<AiPrediction> AiAnalyticsService::buildPredictions(const Json& metrics) const {
    const std::vector<PredictionRow>& rows = predictionRows();
    std::vector<PredictionInput> inputs;
    for (const PredictionRow& row : rows)
        inputs.push_back(predictionInput(metrics, row.key));
    const auto count = [&inputs](size_t i) { return predictionCountText(inputs[i].count.value_or(0)); };
    // Truncated like the printed count, so text and level agree: 15.9 prints as 15 and stays
    // medium, while 16 is high.
    const double fees = std::trunc(inputs[0].count.value_or(0));
    // The load keeps its fraction because it is an average: 6.0 periods stay low and 6.1 become
    // medium.
    const double periods = inputs[3].count.value_or(0);
    return {
        predictionOf(rows[0], inputs[0], count(0) + QStringLiteral(" fee ledgers have a pending amount."),
                     fees > 15 ? IconDataHint::high : IconDataHint::medium),
        predictionOf(rows[1], inputs[1],
                     count(1) + QStringLiteral(" students are below ") + QString::number(inputs[1].threshold) +
                         QStringLiteral("% attendance this term."),
                     IconDataHint::medium),
        predictionOf(rows[2], inputs[2],
                     count(2) + QStringLiteral(" learners are below the passing marks in a subject."),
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
