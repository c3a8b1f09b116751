/*
 * Writes advisory items and summary sentences from the executive figures by fixed rules and
 * thresholds. Figures are read leniently: a missing or non-numeric entry counts as 0, and some
 * figures fall back to a second map. The helpers at the top read and format numbers,
 * AdvisoryFigures settles the figures that have fallbacks, and advisoryItem assembles each item.
 * buildAll joins insights, recommendations and risks, while the summaries and the answers to
 * questions read the bundle on their own. No result is kept between calls, so each call works from
 * the bundle it is given.
 */
#include "app/features/ai/domain/ai_decision_support_engine.h"

#include "app/core/utils/number_text.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace morvik {

namespace {

// A figure as the bundle holds it: a whole number prints without decimals, a real in its shortest form.
struct AdvisoryFigure {
    double number = 0;
    // True by default, so that a missing figure prints as a plain whole 0.
    bool whole = true;
};

// The figure under `key`, or none when the map lacks it or holds no number there.
std::optional<AdvisoryFigure> advisoryPresent(const Json& map, const char* key) {
    // A map that is not an object is treated like one without the key, so a section absent from
    // the bundle yields zeros and not a failure.
    if (!map.is_object()) return std::nullopt;
    const auto found = map.find(key);
    if (found == map.end() || !found->is_number()) return std::nullopt;
    // The form follows the stored JSON type, not the value: 5 is whole, while 5.0 is a real and is
    // printed through numberText.
    return AdvisoryFigure{found->get<double>(), !found->is_number_float()};
}

// This is where "no figure" turns into 0. Code that must tell the two apart has to use
// advisoryPresent.
AdvisoryFigure advisoryFigure(const Json& map, const char* key) {
    return advisoryPresent(map, key).value_or(AdvisoryFigure{});
}

// The first key's figure, or the fallback key's when the first is absent (not when it holds 0).
AdvisoryFigure advisoryFigureOr(const Json& map, const char* key, const Json& fallbackMap, const char* fallbackKey) {
    // A figure of 0 under the first key wins over 500 under the fallback key. Text or null under
    // the first key counts as absent, so the fallback is used then.
    if (const std::optional<AdvisoryFigure> first = advisoryPresent(map, key)) return *first;
    return advisoryFigure(fallbackMap, fallbackKey);
}

double advisoryNumber(const Json& map, const char* key) {
    return advisoryFigure(map, key).number;
}

// A count made whole by dropping its fraction.
double advisoryCount(const Json& map, const char* key) {
    // Lets callers test for "none" with a simple comparison to 1: 0.9 becomes 0 and counts as
    // none, 1.2 becomes 1.
    return std::trunc(advisoryNumber(map, key));
}

// A figure in its own form.
QString advisoryText(const AdvisoryFigure& figure) {
    // The cast to an integer is only defined for a finite value, so infinity and NaN go to
    // numberText even when the figure is marked whole.
    if (figure.whole && std::isfinite(figure.number)) return QString::number(qint64(figure.number));
    return numberText(figure.number);
}

QString advisoryText(const Json& map, const char* key) {
    return advisoryText(advisoryFigure(map, key));
}

// Meant for counts that advisoryCount has already truncated; marking them whole keeps a count
// stored as the real 7.0 printing as "7".
QString advisoryWholeText(double count) {
    return advisoryText(AdvisoryFigure{count, true});
}

// Percentages share this one form, so a figure quoted in the body of an item and again in its
// facts shows the same digits.
QString advisoryOne(double value) {
    return fixedText(value, 1);
}

QString advisoryRupees(double value) {
    return QStringLiteral("₹") + fixedText(value, 0);
}

// The five figures with a fallback key, and attendance.
struct AdvisoryFigures {
    double attendance = 0;  // A
    double collected = 0;   // C
    double outstanding = 0; // O
    double revenue = 0;     // R
    double expenses = 0;    // E

    // The preferred map differs by figure. Collection and outstanding come from the financial map
    // first, revenue and expenses from the overview first, and two of the fallback keys have other
    // names ("fee_outstanding", "income"). Attendance is read from the overview alone. Keep these
    // choices here, so that insights, recommendations and risks work from the same amounts.
    explicit AdvisoryFigures(const ExecutiveAnalyticsBundle& b)
        : attendance(advisoryNumber(b.overview, "attendance_pct")),
          collected(advisoryFigureOr(b.financial, "fee_collection", b.overview, "fee_collection").number),
          outstanding(advisoryFigureOr(b.financial, "outstanding", b.overview, "fee_outstanding").number),
          revenue(advisoryFigureOr(b.overview, "revenue", b.financial, "income").number),
          expenses(advisoryFigureOr(b.overview, "expenses", b.financial, "expenses").number) {}

    // Not a number counts as healthy.
    bool attendanceHealthy() const { return !(attendance < 85); }
};

// Builds the items of this engine in one place, which keeps advisoryOnly true on each of them. The
// level defaults to info; only buildRisks passes one. Kind and route are converted as Latin-1, so
// both must stay within that character set.
AiAdvisoryItem advisoryItem(const char* kind, QString title, QString body, AiConfidenceLabel confidence,
                            QStringList facts, QStringList sources, const char* route,
                            AiRiskLevel level = AiRiskLevel::info) {
    // The texts and lists are taken by value and moved on, so a call that passes temporaries hands
    // them over without copying them again.
    return AiAdvisoryItem{.title = std::move(title),
                          .body = std::move(body),
                          .confidence = confidence,
                          .sources = std::move(sources),
                          .facts = std::move(facts),
                          .kind = QString::fromLatin1(kind),
                          .riskLevel = level,
                          .route = QString::fromLatin1(route),
                          .advisoryOnly = true};
}

// The kind values an item can carry; they must match the words listed at AiAdvisoryItem::kind.
const char* const advisoryInsight = "insight";
const char* const advisoryRecommendation = "recommendation";
const char* const advisoryRisk = "risk";
const char* const advisorySummary = "summary";

// The search is case-sensitive and finds fragments inside longer words, so the caller passes
// lower-case text and may use stems: "summar" finds both "summary" and "summarise".
bool advisoryContainsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.contains(QLatin1String(word))) return true;
    return false;
}

} // namespace

// Returns a pointer into the given summaries, or null for an unknown key. The pointer is good only
// while that object lives unchanged, so do not pass a temporary and keep the result. If a key
// occurred twice, the first entry would win.
const QString* aiSummaryText(const AiExecutiveSummaries& summaries, const QString& key) {
    for (const auto& [summaryKey, text] : summaries)
        if (summaryKey == key) return &text;
    return nullptr;
}

// Rates confidence by the number of students, on the idea that school-wide figures say more when
// they cover more people. 50 students give high, 49 and 10 give medium, 9 gives low. The count is
// truncated first, so 49.9 is still medium, and a missing headcount is 0 and so low.
AiConfidenceLabel AiDecisionSupportEngine::confidenceFromHeadcount(const ExecutiveAnalyticsBundle& bundle) const {
    const double students = advisoryCount(bundle.overview, "students");
    if (students >= 50) return AiConfidenceLabel::high;
    if (students < 10) return AiConfidenceLabel::low;
    return AiConfidenceLabel::medium;
}

// Gives 8 insights, then 6 recommendations, then 5 risks, 19 items whatever the figures are. The
// items are not sorted by level, so a critical risk still comes after the insights.
std::vector<AiAdvisoryItem> AiDecisionSupportEngine::buildAll(const ExecutiveAnalyticsBundle& bundle) const {
    // The insights become the start of the result, and the other two lists are appended to it in
    // turn.
    std::vector<AiAdvisoryItem> items = buildInsights(bundle);
    const std::vector<AiAdvisoryItem> recommendations = buildRecommendations(bundle);
    const std::vector<AiAdvisoryItem> risks = buildRisks(bundle);
    items.insert(items.end(), recommendations.begin(), recommendations.end());
    items.insert(items.end(), risks.begin(), risks.end());
    return items;
}

// Words one insight for each of eight areas. All eight are returned even when a section of the
// bundle is empty; its figures then show as zeros. No level is passed, so insights stay at info
// however bad a figure is.
std::vector<AiAdvisoryItem> AiDecisionSupportEngine::buildInsights(const ExecutiveAnalyticsBundle& b) const {
    const AdvisoryFigures f(b);
    // Attendance, fees, library and inventory take their confidence from the headcount. Revenue,
    // transport, HR and academic items are fixed at medium, so a larger school does not raise
    // them.
    const AiConfidenceLabel byHeadcount = confidenceFromHeadcount(b);
    const AiConfidenceLabel medium = AiConfidenceLabel::medium;
    // Formatted once, because the attendance item shows it in both its body and its facts.
    const QString attendance = advisoryOne(f.attendance);
    // The net position in the third item is revenue less expenses, subtracted from the raw figures
    // before either is formatted. It can be negative, and it uses the fallbacks of
    // AdvisoryFigures.
    return {
        advisoryItem(advisoryInsight, QStringLiteral("Attendance pattern insight"),
                     QStringLiteral("Review classes with attendance near or below ") + attendance +
                         QStringLiteral("% overall. Compare with prior week in Attendance module."),
                     byHeadcount,
                     {QStringLiteral("School attendance KPI: ") + attendance + QStringLiteral("%"),
                      QStringLiteral("Students headcount: ") + advisoryText(b.overview, "students")},
                     {QStringLiteral("attendance"), QStringLiteral("schoolOverview.attendance_pct")},
                     "/dashboard/attendance"),
        advisoryItem(
            advisoryInsight, QStringLiteral("Fee collection trend insight"),
            QStringLiteral("Collection ") + advisoryRupees(f.collected) + QStringLiteral(" vs outstanding ") +
                advisoryRupees(f.outstanding) +
                QStringLiteral(". Prioritize recovery for aged balances in Fees workflow (manual review only)."),
            byHeadcount,
            {QStringLiteral("Collected: ") + advisoryRupees(f.collected),
             QStringLiteral("Outstanding: ") + advisoryRupees(f.outstanding),
             QStringLiteral("Monthly fee KPI: ") + advisoryRupees(advisoryNumber(b.monthly, "fee_collection"))},
            {QStringLiteral("fee_payments"), QStringLiteral("fee_ledgers"), QStringLiteral("financial.fee_collection")},
            "/dashboard/financials"),
        advisoryItem(advisoryInsight, QStringLiteral("Revenue vs expense insight"),
                     QStringLiteral("Net position from executive KPIs is ") + advisoryRupees(f.revenue - f.expenses) +
                         QStringLiteral(". Validate journals in Accounting before board reporting."),
                     medium,
                     {QStringLiteral("Revenue: ") + advisoryRupees(f.revenue),
                      QStringLiteral("Expenses: ") + advisoryRupees(f.expenses)},
                     {QStringLiteral("accounting_transactions"), QStringLiteral("fin_journal_entries"),
                      QStringLiteral("schoolOverview")},
                     "/dashboard/financials"),
        advisoryItem(advisoryInsight, QStringLiteral("Library overdue pattern"),
                     advisoryText(b.library, "overdue") + QStringLiteral(" overdue issues and fines ") +
                         advisoryRupees(advisoryNumber(b.library, "fines")) +
                         QStringLiteral(". Use Library workflow for follow-up — do not auto-charge."),
                     byHeadcount,
                     {QStringLiteral("Books: ") + advisoryText(b.library, "books"),
                      QStringLiteral("Issues: ") + advisoryText(b.library, "issues"),
                      QStringLiteral("Overdue: ") + advisoryText(b.library, "overdue")},
                     {QStringLiteral("library_transactions"), QStringLiteral("library.overdue")}, "/dashboard/library"),
        advisoryItem(advisoryInsight, QStringLiteral("Transport utilization insight"),
                     QStringLiteral("Occupancy approx ") + advisoryOne(advisoryNumber(b.transport, "occupancy_pct")) +
                         QStringLiteral("% across ") + advisoryText(b.transport, "vehicles") +
                         QStringLiteral(" vehicles / ") + advisoryText(b.transport, "active_routes") +
                         QStringLiteral(" routes. Review assignments in Transport module."),
                     medium,
                     {QStringLiteral("Vehicles: ") + advisoryText(b.transport, "vehicles"),
                      QStringLiteral("Assignments: ") + advisoryText(b.transport, "assignments"),
                      QStringLiteral("Maintenance due: ") + advisoryText(b.transport, "maintenance_due")},
                     {QStringLiteral("transport_vehicles"), QStringLiteral("transport_routes"),
                      QStringLiteral("transport_assignments")},
                     "/dashboard/transport"),
        advisoryItem(advisoryInsight, QStringLiteral("Inventory consumption insight"),
                     advisoryText(b.inventory, "low_stock") + QStringLiteral(" low-stock items and purchase total ") +
                         advisoryRupees(advisoryNumber(b.inventory, "purchase_total")) +
                         QStringLiteral(". Reorder only after Inventory Manager approval."),
                     byHeadcount,
                     {QStringLiteral("Assets/items: ") + advisoryText(b.inventory, "assets"),
                      QStringLiteral("Low stock: ") + advisoryText(b.inventory, "low_stock"),
                      QStringLiteral("Warranty expiring ≤90d: ") + advisoryText(b.inventory, "warranty_expiring")},
                     {QStringLiteral("inventory_items"), QStringLiteral("purchase_entries")}, "/dashboard/inventory"),
        advisoryItem(
            advisoryInsight, QStringLiteral("HR staffing overview"),
            advisoryText(b.hr, "employees") + QStringLiteral(" employees (") + advisoryText(b.hr, "active_employees") +
                QStringLiteral(" active), ") + advisoryText(b.hr, "pending_leaves") +
                QStringLiteral(" pending leaves. Use HR leave approve flows — AI will not approve leave."),
            medium,
            {QStringLiteral("Departments: ") + advisoryText(b.hr, "departments"),
             QStringLiteral("Payroll total: ") + advisoryRupees(advisoryNumber(b.hr, "payroll_total"))},
            {QStringLiteral("hr_employees"), QStringLiteral("hr_leave_requests"), QStringLiteral("hr_payslips")},
            "/dashboard/hr"),
        advisoryItem(
            advisoryInsight, QStringLiteral("Academic performance snapshot"),
            QStringLiteral("Pass ") + advisoryOne(advisoryNumber(b.academic, "pass_pct")) +
                QStringLiteral("% / fail ") + advisoryOne(advisoryNumber(b.academic, "fail_pct")) +
                QStringLiteral(
                    "% over every subject mark of the school. Open Examination module for class-level detail."),
            medium,
            {QStringLiteral("Exam count: ") + advisoryText(b.academic, "exam_count"),
             QStringLiteral("Avg performance: ") + advisoryText(b.academic, "class_performance")},
            {QStringLiteral("student_marks"), QStringLiteral("examinations"), QStringLiteral("academic")},
            "/dashboard/examinations"),
    };
}

// Returns six suggestions in a fixed order. Five of them switch between a "nothing urgent" text
// and an action text according to the figures; the academic one always has the same wording around
// its fail rate. The action texts ask a person to act and start nothing themselves.
std::vector<AiAdvisoryItem> AiDecisionSupportEngine::buildRecommendations(const ExecutiveAnalyticsBundle& b) const {
    const AdvisoryFigures f(b);
    // Inventory is medium here, although the inventory insight follows the headcount. Attendance,
    // fees and library use the headcount in both lists.
    const AiConfidenceLabel byHeadcount = confidenceFromHeadcount(b);
    const AiConfidenceLabel medium = AiConfidenceLabel::medium;
    const QString attendance = advisoryOne(f.attendance);
    // These three counts are truncated before they are compared and printed, so branch and text
    // agree: a low-stock value of 0.8 takes the "no flags" text and its fact shows 0, while 1.7
    // asks for purchase requests for 1 item.
    const double lowStock = advisoryCount(b.inventory, "low_stock");
    const double maintenance = advisoryCount(b.transport, "maintenance_due");
    const double overdue = advisoryCount(b.library, "overdue");
    // Used by the transport item in its facts in either case, but in its body only when no
    // maintenance is due.
    const QString occupancy = advisoryOne(advisoryNumber(b.transport, "occupancy_pct"));
    const QString fines = advisoryRupees(advisoryNumber(b.library, "fines"));
    // The attendance text changes at 85 on the untruncated figure: 85 is healthy, 84.9 leads to
    // the outreach text. The fee text changes as soon as the outstanding amount is above 0, so an
    // amount of 0 or a negative one reads as nothing material.
    return {
        advisoryItem(advisoryRecommendation, QStringLiteral("Attendance improvement suggestion"),
                     f.attendanceHealthy()
                         ? QStringLiteral("Attendance is healthy at ") + attendance +
                               QStringLiteral("%. Maintain weekly class reviews; no urgent action suggested.")
                         : QStringLiteral("Consider parent outreach for chronic absentees and class-teacher daily "
                                          "reviews. Confirm lists in Attendance before messaging."),
                     byHeadcount, {QStringLiteral("Attendance KPI: ") + attendance + QStringLiteral("%")},
                     {QStringLiteral("attendance"), QStringLiteral("schoolOverview.attendance_pct")},
                     "/dashboard/attendance"),
        advisoryItem(
            advisoryRecommendation, QStringLiteral("Fee recovery suggestion"),
            f.outstanding > 0
                ? QStringLiteral("Segment outstanding ") + advisoryRupees(f.outstanding) +
                      QStringLiteral(" by aging in Fees, then run manual reminder campaigns via Communication "
                                     "— AI will not send messages or waive fees.")
                : QStringLiteral("No material outstanding in the school's fee ledgers. Continue scheduled collection."),
            byHeadcount,
            {QStringLiteral("Outstanding: ") + advisoryRupees(f.outstanding),
             QStringLiteral("Collected: ") + advisoryRupees(advisoryNumber(b.financial, "fee_collection"))},
            {QStringLiteral("fee_ledgers"), QStringLiteral("fee_payments")}, "/dashboard/financials"),
        advisoryItem(advisoryRecommendation, QStringLiteral("Inventory reorder suggestion"),
                     lowStock < 1
                         ? QStringLiteral("No low-stock flags in the school's inventory. Keep periodic stock audits.")
                         : QStringLiteral("Raise purchase requests for ") + advisoryWholeText(lowStock) +
                               QStringLiteral(" low-stock SKUs after manager verification. Do not "
                                              "auto-create purchase entries."),
                     medium, {QStringLiteral("Low stock count: ") + advisoryWholeText(lowStock)},
                     {QStringLiteral("inventory_items")}, "/dashboard/inventory"),
        advisoryItem(
            advisoryRecommendation, QStringLiteral("Transport optimization suggestion"),
            maintenance < 1 ? QStringLiteral("Review occupancy ") + occupancy +
                                  QStringLiteral("% for underused routes; optimize assignments manually.")
                            : QStringLiteral("Schedule maintenance for ") + advisoryWholeText(maintenance) +
                                  QStringLiteral(" due vehicles and rebalance route loads using Transport workflow "
                                                 "(manual)."),
            medium,
            {QStringLiteral("Maintenance due: ") + advisoryWholeText(maintenance),
             QStringLiteral("Occupancy: ") + occupancy + QStringLiteral("%")},
            {QStringLiteral("transport_maintenance"), QStringLiteral("transport_assignments")}, "/dashboard/transport"),
        advisoryItem(
            advisoryRecommendation, QStringLiteral("Library overdue follow-up suggestion"),
            overdue < 1
                ? QStringLiteral(
                      "Overdue queue is clear in the school's library records. Continue standard due-date checks.")
                : QStringLiteral("Generate overdue notices for ") + advisoryWholeText(overdue) +
                      QStringLiteral(" items via Library/Communication after staff confirmation. "
                                     "Fines remain module-controlled."),
            byHeadcount, {QStringLiteral("Overdue: ") + advisoryWholeText(overdue), QStringLiteral("Fines: ") + fines},
            {QStringLiteral("library_transactions")}, "/dashboard/library"),
        advisoryItem(advisoryRecommendation, QStringLiteral("Academic performance summary suggestion"),
                     QStringLiteral("Focus remedial support where fail rate is ") +
                         advisoryOne(advisoryNumber(b.academic, "fail_pct")) +
                         QStringLiteral("%. Teachers should confirm with Examination marks before parent meetings."),
                     medium,
                     {QStringLiteral("Pass %: ") + advisoryOne(advisoryNumber(b.academic, "pass_pct")),
                      QStringLiteral("Fail %: ") + advisoryOne(advisoryNumber(b.academic, "fail_pct"))},
                     {QStringLiteral("student_marks"), QStringLiteral("examinations")}, "/dashboard/examinations"),
    };
}

// Works out a level and a body for each of five risks, then assembles the items at the end. A risk
// that is absent is still listed, at a low level and with a reassuring text, so the list keeps its
// length and order. When a limit changes, change it in both the level and the body, as several are
// tested separately.
std::vector<AiAdvisoryItem> AiDecisionSupportEngine::buildRisks(const ExecutiveAnalyticsBundle& b) const {
    const AdvisoryFigures f(b);
    const AiConfidenceLabel byHeadcount = confidenceFromHeadcount(b);
    const AiConfidenceLabel medium = AiConfidenceLabel::medium;
    using L = AiRiskLevel;

    // The lowest band is tested first: 74.9 is elevated, 75 is watch and 85 is info. The limit of
    // 85 is the one attendanceHealthy uses, so the recommendation and the risk change together.
    // NaN fails both comparisons and gives info, which also agrees with attendanceHealthy.
    const L attendanceLevel = f.attendance < 75 ? L::elevated : f.attendance < 85 ? L::watch : L::info;
    // Chosen from the level and not from the figure, so the text cannot drift from the level if a
    // limit is moved.
    const QString attendanceBody =
        attendanceLevel == L::elevated
            ? QStringLiteral("Elevated attendance risk — investigate chronic absences in ERP.")
        : attendanceLevel == L::watch ? QStringLiteral("Watch attendance; trend may need class-level attention.")
                                      : QStringLiteral("Attendance risk low based on the school's attendance marks.");

    // The outstanding amount is judged as a share of everything collected or still owed, so the
    // limits fit a small school and a large one alike.
    const double owed = f.collected + f.outstanding;
    // Guards the division: with nothing collected and nothing outstanding the share is 0. For 600
    // collected and 400 outstanding, the total is 1000 and the share 0.4.
    const double ratio = owed > 0 ? f.outstanding / owed : 0;
    // A share of 0.4 is elevated, 0.6 is critical, and exactly 0.35 is still watch. Watch is the
    // floor here, so this risk does not drop to info even with no debt, and it is the only one of
    // the five that can become critical.
    const L feeLevel = ratio > 0.5 ? L::critical : ratio > 0.35 ? L::elevated : L::watch;
    // Uses the same 0.35 limit as the level above, so the "share high" text goes with elevated and
    // critical. The ratio is a fraction and is multiplied by 100 for display: 0.4 is shown as 40%.
    const QString feeBody = ratio > 0.35
                                ? QStringLiteral("Outstanding share high (") + fixedText(ratio * 100, 0) +
                                      QStringLiteral("% of collection+outstanding). Review defaulters manually.")
                                : QStringLiteral("Fee default risk moderate/low across the school's fee ledgers.");

    const double lowStock = advisoryCount(b.inventory, "low_stock");
    // No low-stock items is info, 1 to 10 is watch and 11 or more is elevated. As the count is
    // truncated, 10.9 is still watch.
    const L stockLevel = lowStock < 1 ? L::info : lowStock > 10 ? L::elevated : L::watch;
    const QString stockBody = lowStock < 1 ? QStringLiteral("No shortage flags in the school's inventory.")
                                           : QStringLiteral("Shortage risk on ") + advisoryWholeText(lowStock) +
                                                 QStringLiteral(" items — verify reorder levels.");

    // Kept with its fraction, unlike the counts, because it is a percentage: 95 is no pressure
    // yet, 95.1 is.
    const double occupancy = advisoryNumber(b.transport, "occupancy_pct");
    const double maintenance = advisoryCount(b.transport, "maintenance_due");
    const bool pressure = occupancy > 95;
    // The body has room for one message, and capacity comes before maintenance. At 97% occupancy
    // with 2 vehicles due, the text speaks only of capacity, but the maintenance count still
    // appears in the facts of the item.
    const QString transportBody = pressure ? QStringLiteral("Capacity pressure — occupancy ") + advisoryOne(occupancy) +
                                                 QStringLiteral("%. Review routes.")
                                  : maintenance < 1
                                      ? QStringLiteral("Transport capacity within norms.")
                                      : QStringLiteral("Maintenance due on ") + advisoryWholeText(maintenance) +
                                            QStringLiteral(" units — schedule inspections.");
    // Either cause alone is enough for elevated. At 90% occupancy, 3 units due give watch and 4
    // give elevated, with the maintenance text in both cases; with none due the level is info.
    const L transportLevel = pressure || maintenance > 3 ? L::elevated : maintenance < 1 ? L::info : L::watch;

    const double overdue = advisoryCount(b.library, "overdue");
    // No overdue items is info, 1 to 20 is watch and 21 or more is elevated.
    const L overdueLevel = overdue < 1 ? L::info : overdue > 20 ? L::elevated : L::watch;
    const QString overdueBody = overdue < 1 ? QStringLiteral("No overdue warning from the school's library records.")
                                            : QStringLiteral("Overdue warning: ") + advisoryWholeText(overdue) +
                                                  QStringLiteral(" items — staff follow-up advised.");

    // Each level worked out above must be passed as the last argument; an item left without it
    // would silently show as info.
    return {
        advisoryItem(advisoryRisk, QStringLiteral("Attendance risk (advisory)"), attendanceBody, byHeadcount,
                     {QStringLiteral("Attendance %: ") + advisoryOne(f.attendance)}, {QStringLiteral("attendance")},
                     "/dashboard/attendance", attendanceLevel),
        advisoryItem(advisoryRisk, QStringLiteral("Fee default risk (advisory)"), feeBody, byHeadcount,
                     {QStringLiteral("Outstanding ratio: ") + advisoryOne(ratio * 100) + QStringLiteral("%")},
                     {QStringLiteral("fee_ledgers"), QStringLiteral("fee_payments")}, "/dashboard/financials",
                     feeLevel),
        advisoryItem(advisoryRisk, QStringLiteral("Inventory shortage risk (advisory)"), stockBody, medium,
                     {QStringLiteral("Low stock: ") + advisoryWholeText(lowStock)}, {QStringLiteral("inventory_items")},
                     "/dashboard/inventory", stockLevel),
        advisoryItem(advisoryRisk, QStringLiteral("Transport capacity / maintenance warning"), transportBody, medium,
                     {QStringLiteral("Occupancy: ") + advisoryOne(occupancy) + QStringLiteral("%"),
                      QStringLiteral("Maintenance due: ") + advisoryWholeText(maintenance)},
                     {QStringLiteral("transport_assignments"), QStringLiteral("transport_maintenance")},
                     "/dashboard/transport", transportLevel),
        advisoryItem(advisoryRisk, QStringLiteral("Library overdue warning"), overdueBody, byHeadcount,
                     {QStringLiteral("Overdue: ") + advisoryWholeText(overdue)},
                     {QStringLiteral("library_transactions")}, "/dashboard/library", overdueLevel),
    };
}

// Builds six sentences, each stored under a key that aiSummaryText can look up by exact spelling.
// The amounts are read straight from the map each sentence names, without the fallbacks of
// AdvisoryFigures, and a missing one shows as 0. The monthly net position is likewise the
// "net_position" value of the overview as given, not revenue less expenses worked out here.
AiExecutiveSummaries AiDecisionSupportEngine::buildExecutiveSummaries(const ExecutiveAnalyticsBundle& b) const {
    // The period summaries draw on the daily, weekly and monthly maps, though the monthly one
    // takes headcount and net position from the overview. The operational one gathers a count each
    // from library, inventory, transport and HR.
    return {
        {QStringLiteral("daily"),
         QStringLiteral("Daily summary (advisory): fee collection in window ") +
             advisoryRupees(advisoryNumber(b.daily, "fee_collection")) + QStringLiteral("; attendance events ") +
             advisoryText(b.daily, "attendance_events") +
             QStringLiteral(". Source: the school's records of the day. Verify before acting.")},
        {QStringLiteral("weekly"),
         QStringLiteral("Weekly summary (advisory): fees ") +
             advisoryRupees(advisoryNumber(b.weekly, "fee_collection")) + QStringLiteral("; attendance events ") +
             advisoryText(b.weekly, "attendance_events") + QStringLiteral(". Cross-check Attendance & Fees modules.")},
        {QStringLiteral("monthly"),
         QStringLiteral("Monthly summary (advisory): fees ") +
             advisoryRupees(advisoryNumber(b.monthly, "fee_collection")) + QStringLiteral("; headcount students ") +
             advisoryText(b.overview, "students") + QStringLiteral(", teachers ") +
             advisoryText(b.overview, "teachers") + QStringLiteral(". Net position ") +
             advisoryRupees(advisoryNumber(b.overview, "net_position")) + QStringLiteral(".")},
        {QStringLiteral("academic"),
         QStringLiteral("Academic summary (advisory): pass ") + advisoryOne(advisoryNumber(b.academic, "pass_pct")) +
             QStringLiteral("%, fail ") + advisoryOne(advisoryNumber(b.academic, "fail_pct")) +
             QStringLiteral("%, exams ") + advisoryText(b.academic, "exam_count") +
             QStringLiteral(". Source: every student_marks / examinations record of the school.")},
        {QStringLiteral("financial"),
         QStringLiteral("Financial summary (advisory): collection ") +
             advisoryRupees(advisoryNumber(b.financial, "fee_collection")) + QStringLiteral(", outstanding ") +
             advisoryRupees(advisoryNumber(b.financial, "outstanding")) + QStringLiteral(", cash flow ") +
             advisoryRupees(advisoryNumber(b.financial, "cash_flow")) +
             QStringLiteral(". Source: every fees + accounting record of the school.")},
        {QStringLiteral("operational"),
         QStringLiteral("Operational summary (advisory): library overdue ") + advisoryText(b.library, "overdue") +
             QStringLiteral(", inventory low stock ") + advisoryText(b.inventory, "low_stock") +
             QStringLiteral(", transport maintenance ") + advisoryText(b.transport, "maintenance_due") +
             QStringLiteral(", HR pending leaves ") + advisoryText(b.hr, "pending_leaves") + QStringLiteral(".")},
    };
}

// Matches the question against groups of words in a fixed order, and the first group that fits
// gives the answer, so a question touching two areas gets one reply. "Fee collection for library
// books" is answered as fees because that test comes first. The facts list is left empty in these
// answers, as the figures are already in the body.
AiAdvisoryItem AiDecisionSupportEngine::answerNaturalLanguage(const QString& question,
                                                              const ExecutiveAnalyticsBundle& b) const {
    // The word tests are case-sensitive, so they run on this lower-case copy; the question itself
    // is kept for the final reply.
    const QString q = question.trimmed().toLower();
    const AiConfidenceLabel byHeadcount = confidenceFromHeadcount(b);
    const AiConfidenceLabel medium = AiConfidenceLabel::medium;
    // "Fee" alone is too broad and needs a second word: "Monthly fee total" matches through
    // "month", while "fee structure" fails here and ends in the general reply.
    if (q.contains(QLatin1String("fee")) && advisoryContainsAny(q, {"summar", "month", "collection"})) {
        const AdvisoryFigures f(b);
        // The monthly figure is preferred, even when it is 0; the financial map is used only when
        // the monthly one holds no number. This differs from the collected amount in
        // AdvisoryFigures, so only the outstanding amount is taken from there.
        const double collected = advisoryFigureOr(b.monthly, "fee_collection", b.financial, "fee_collection").number;
        return advisoryItem(
            advisorySummary, QStringLiteral("NL summary: fee collection"),
            QStringLiteral("This month: collected ") + advisoryRupees(collected) + QStringLiteral(", outstanding ") +
                advisoryRupees(f.outstanding) + QStringLiteral(". Open Fees for authoritative ledgers."),
            byHeadcount, {},
            {QStringLiteral("fee_payments"), QStringLiteral("fee_ledgers"), QStringLiteral("executive.monthly")},
            "/dashboard/financials");
    }
    // Like the fee test, this needs a second word, as in "Which class has low attendance?". The
    // answer gives the school-wide figure only, and its confidence stays medium even for a large
    // school.
    if (q.contains(QLatin1String("attendance")) && advisoryContainsAny(q, {"low", "class", "which"}))
        return advisoryItem(
            advisorySummary, QStringLiteral("NL summary: low attendance"),
            QStringLiteral("School attendance KPI is ") + advisoryOne(advisoryNumber(b.overview, "attendance_pct")) +
                QStringLiteral("%. Class-level low attendance requires Attendance module filters — AI "
                               "does not list student PII here. Confidence limited to the school-wide figure."),
            medium, {}, {QStringLiteral("attendance"), QStringLiteral("schoolOverview.attendance_pct")},
            "/dashboard/attendance");
    // From here on a single word is enough. "Overdue" belongs to the library, so a question with
    // that word gets this answer unless one of the two tests above has already matched.
    if (advisoryContainsAny(q, {"library", "overdue", "book"}))
        return advisoryItem(advisorySummary, QStringLiteral("NL summary: library overdue"),
                            QStringLiteral("Overdue count ") + advisoryText(b.library, "overdue") +
                                QStringLiteral(", fines ") + advisoryRupees(advisoryNumber(b.library, "fines")) +
                                QStringLiteral(", issues ") + advisoryText(b.library, "issues") +
                                QStringLiteral(". Use Library workflow for top overdue titles."),
                            byHeadcount, {}, {QStringLiteral("library_transactions")}, "/dashboard/library");
    // Tested before the academic words, which decides shared cases: "bus pass" contains "pass" too
    // but is answered as transport.
    if (advisoryContainsAny(q, {"transport", "bus", "utiliz"}))
        return advisoryItem(advisorySummary, QStringLiteral("NL summary: transport utilization"),
                            QStringLiteral("Occupancy ") + advisoryOne(advisoryNumber(b.transport, "occupancy_pct")) +
                                QStringLiteral("% on ") + advisoryText(b.transport, "vehicles") +
                                QStringLiteral(" vehicles / ") + advisoryText(b.transport, "active_routes") +
                                QStringLiteral(" routes; maintenance due ") +
                                advisoryText(b.transport, "maintenance_due") + QStringLiteral("."),
                            medium, {}, {QStringLiteral("transport_vehicles"), QStringLiteral("transport_assignments")},
                            "/dashboard/transport");
    // "Exam" also covers "exams" and "examination", as the search looks for fragments.
    if (advisoryContainsAny(q, {"exam", "academic", "pass"}))
        return advisoryItem(
            advisorySummary, QStringLiteral("NL summary: academic"),
            QStringLiteral("Pass ") + advisoryOne(advisoryNumber(b.academic, "pass_pct")) + QStringLiteral("%, fail ") +
                advisoryOne(advisoryNumber(b.academic, "fail_pct")) + QStringLiteral("%, exams ") +
                advisoryText(b.academic, "exam_count") + QStringLiteral("."),
            medium, {}, {QStringLiteral("student_marks"), QStringLiteral("examinations")}, "/dashboard/examinations");
    // Reached when no group fits, including for an empty question. It quotes the question as
    // typed, with its capitals and outer spaces, suggests topics that do match and adds the
    // disclaimer. Confidence is low regardless of the headcount, because no figure was used.
    return advisoryItem(advisorySummary, QStringLiteral("NL summary: general"),
                        QStringLiteral("Could not map \"") + question +
                            QStringLiteral("\" to a specific ERP summary. Try: fee collection this month, low "
                                           "attendance, overdue library books, transport utilization. ") +
                            aiAdvisoryDisclaimer(),
                        AiConfidenceLabel::low, {}, {QStringLiteral("executive_analytics")}, "/dashboard/analytics");
}

} // namespace morvik
