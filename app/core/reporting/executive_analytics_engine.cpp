/*
 * Turns rows and figures handed in by the caller into dashboard values: time windows, daily
 * trends, sums, percentages and JSON maps. The engine keeps no state, so its methods can be called
 * in any order. parseDate yields the optional date that inWindow tests and trendSeries groups by,
 * and a row whose date cannot be read drops out of the trend instead of stopping it. Shares go
 * through pct and differences of money through executiveDifference, so both are rounded alike on
 * the dashboards that use them.
 */
#include "app/core/reporting/executive_analytics_engine.h"

#include "app/core/reporting/report_value.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money.h"

#include <algorithm>
#include <map>

namespace morvik {
namespace {

// The difference of two amounts, exact to the paisa.
double executiveDifference(double minuend, double subtrahend) {
    // Both amounts become Money before the subtraction, so the binary fractions of the doubles do
    // not leak into the result: 0.3 less 0.1 gives 0.2, where plain doubles give slightly less.
    return (Money::fromRupees(minuend) - Money::fromRupees(subtrahend)).rupees();
}

} // namespace

std::optional<QDateTime> ExecutiveAnalyticsEngine::parseDate(const Json& value) const {
    if (value.is_null()) return std::nullopt;
    return parseIsoDateTime(jsonValueText(value));
}

// The name is matched without regard to case, and a name other than the weekly and monthly ones
// gives today alone. The ends differ: a week runs from Monday up to the end of today, a month up
// to the first of the next month, so its days still to come are inside.
AnalyticsWindow ExecutiveAnalyticsEngine::periodWindow(const QString& period, const QDateTime& now) const {
    const QString name = period.toLower();
    const QDate today = now.date();
    const QDateTime midnight(today, QTime(0, 0));
    const QDateTime tomorrow(today.addDays(1), QTime(0, 0));
    // QDate counts Monday as 1, so on a Wednesday (3) the window starts 2 days back, and on a
    // Monday it starts today.
    if (name == QStringLiteral("weekly") || name == QStringLiteral("week"))
        return {QDateTime(today.addDays(-(today.dayOfWeek() - 1)), QTime(0, 0)), tomorrow};
    if (name == QStringLiteral("monthly") || name == QStringLiteral("month")) {
        const QDate first(today.year(), today.month(), 1);
        return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
    }
    return {midnight, tomorrow};
}

bool ExecutiveAnalyticsEngine::inWindow(const std::optional<QDateTime>& date, const QDateTime& start,
                                        const QDateTime& end) const {
    // With the end excluded, a moment on the border of two adjoining windows counts in the later
    // one only. A missing date is in no window.
    return date && *date >= start && *date < end;
}

std::vector<AnalyticsTrendPoint> ExecutiveAnalyticsEngine::trendSeries(const std::vector<Json>& rows,
                                                                       const QString& dateField) const {
    const std::string field = toStd(dateField);
    std::map<QString, ReportSum> buckets;
    for (const Json& row : rows) {
        // The fallbacks answer a null value only: a row whose dateField holds text that does not
        // parse is skipped below, even if its createdAt could be read.
        const Json* value = &reportField(row, field.c_str());
        if (value->is_null()) value = &reportField(row, "createdAt");
        if (value->is_null()) value = &reportField(row, "dateKey");
        const auto date = parseDate(*value);
        if (!date) continue;
        // The map sorts by the label's text, so the series runs oldest first as long as the labels
        // sort as their dates do. Rows without a numeric amount add 1, which makes the trend of
        // such rows a daily count.
        buckets[calendarDateText(*date)].add(reportReal(reportField(row, "amount")).value_or(1.0));
    }
    std::vector<AnalyticsTrendPoint> series;
    for (const auto& [label, sum] : buckets)
        series.push_back({label, sum.value()});
    // Days without rows have no bucket, so the 14 points may span more than 14 calendar days. The
    // size check keeps `end() - 14` inside a shorter series.
    if (series.size() > 14) series.erase(series.begin(), series.end() - 14);
    return series;
}

// A row without a numeric value adds 0 here, unlike in trendSeries, where it adds 1.
double ExecutiveAnalyticsEngine::sumField(const std::vector<Json>& rows, const QString& field) const {
    const std::string key = toStd(field);
    ReportSum sum;
    for (const Json& row : rows)
        sum.add(reportReal(reportField(row, key.c_str())).value_or(0.0));
    return sum.value();
}

qint64 ExecutiveAnalyticsEngine::countWhere(const std::vector<Json>& rows,
                                            const std::function<bool(const Json&)>& test) const {
    return std::count_if(rows.begin(), rows.end(), test);
}

double ExecutiveAnalyticsEngine::pct(qint64 part, qint64 whole) const {
    // The operands become doubles before the division, since whole numbers would give 0 for 1 of 3
    // instead of 33.3. A part larger than the whole gives more than 100; nothing caps it.
    return whole > 0 ? roundedTo(double(part) / double(whole) * 100.0, 1) : 0.0;
}

AnalyticsExamOutcomes ExecutiveAnalyticsEngine::examOutcomes(const std::vector<AnalyticsJudgedMark>& marks) const {
    const auto scored = qint64(marks.size());
    qint64 passes = 0;
    double total = 0;
    for (const AnalyticsJudgedMark& mark : marks) {
        total += mark.percent;
        if (mark.passed) ++passes;
    }
    // The values are matched to the struct by position: average, fail, pass. The two percentages
    // are rounded separately, so 1 fail in 16 marks gives 6.3 and 93.8.
    return {scored > 0 ? roundedTo(total / double(scored), 1) : 0.0, pct(scored - passes, scored), pct(passes, scored)};
}

Json ExecutiveAnalyticsEngine::schoolOverview(const SchoolOverviewFigures& f) const {
    Json map = Json::object();
    map["students"] = f.students;
    map["teachers"] = f.teachers;
    map["staff"] = f.staff;
    map["admissions"] = f.admissions;
    map["attendance_pct"] = f.attendancePct;
    map["fee_collection"] = f.feeCollection;
    map["fee_outstanding"] = f.feeOutstanding;
    map["revenue"] = f.revenue;
    map["expenses"] = f.expenses;
    map["net_position"] = executiveDifference(f.revenue, f.expenses);
    return map;
}

Json ExecutiveAnalyticsEngine::academicDashboard(const AcademicFigures& f) const {
    Json map = Json::object();
    map["attendance_trend_pct"] = f.attendanceTrendPct;
    map["class_performance"] = f.classPerformance;
    map["subject_performance"] = f.subjectPerformance;
    map["pass_pct"] = f.passPct;
    map["fail_pct"] = f.failPct;
    map["promotion_pct"] = f.promotionPct;
    map["exam_count"] = f.examCount;
    return map;
}

Json ExecutiveAnalyticsEngine::financialDashboard(const FinancialFigures& f) const {
    Json map = Json::object();
    map["fee_collection"] = f.feeCollection;
    map["outstanding"] = f.outstanding;
    map["income"] = f.income;
    map["expenses"] = f.expenses;
    map["cash_in"] = f.cashIn;
    map["cash_out"] = f.cashOut;
    // Derived here from the cash pair, as net_income is from the income and expenses pair; callers
    // do not pass either.
    map["cash_flow"] = executiveDifference(f.cashIn, f.cashOut);
    map["budget_utilized_pct"] = 0.0;
    map["net_income"] = executiveDifference(f.income, f.expenses);
    return map;
}

Json ExecutiveAnalyticsEngine::hrDashboard(const HrFigures& f) const {
    Json map = Json::object();
    map["employees"] = f.employees;
    map["active_employees"] = f.activeEmployees;
    map["pending_leaves"] = f.pendingLeaves;
    map["approved_leaves"] = f.approvedLeaves;
    map["payroll_total"] = f.payrollTotal;
    map["departments"] = f.departments;
    return map;
}

Json ExecutiveAnalyticsEngine::libraryDashboard(const LibraryFigures& f) const {
    Json map = Json::object();
    map["books"] = f.books;
    map["issues"] = f.issues;
    map["returns"] = f.returns;
    map["overdue"] = f.overdue;
    map["fines"] = f.fines;
    return map;
}

Json ExecutiveAnalyticsEngine::transportDashboard(const TransportFigures& f) const {
    Json map = Json::object();
    map["vehicles"] = f.vehicles;
    map["active_routes"] = f.activeRoutes;
    map["occupancy_pct"] = f.occupancyPct;
    map["maintenance_due"] = f.maintenanceDue;
    map["assignments"] = f.assignments;
    return map;
}

Json ExecutiveAnalyticsEngine::inventoryDashboard(const InventoryFigures& f) const {
    Json map = Json::object();
    map["assets"] = f.assets;
    map["low_stock"] = f.lowStock;
    map["maintenance_items"] = f.maintenanceItems;
    map["warranty_expiring"] = f.warrantyExpiring;
    map["purchase_total"] = f.purchaseTotal;
    return map;
}

Json ExecutiveAnalyticsEngine::communicationDashboard(const CommunicationFigures& f) const {
    Json map = Json::object();
    map["notices"] = f.notices;
    map["unread"] = f.unread;
    map["broadcasts"] = f.broadcasts;
    // With 45 delivered, 5 failed and 30 read, delivery is 45 of 50, 90.0, and reading is 30 of
    // 45, 66.7. When nothing was delivered the reads serve as their own whole, so the read share
    // is 100 with reads and 0 without.
    const qint64 attempts = f.delivered + f.failed;
    map["delivery_pct"] = pct(f.delivered, attempts == 0 ? f.delivered : attempts);
    map["read_pct"] = pct(f.reads, f.delivered == 0 ? f.reads : f.delivered);
    map["broadcast_success"] = f.delivered;
    map["broadcast_failed"] = f.failed;
    return map;
}

} // namespace morvik
