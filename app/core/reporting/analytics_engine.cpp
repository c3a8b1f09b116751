/*
 * Turns the report rows of one school into a flat set of dashboard figures. computeKpis reads the
 * clock once, fetches nine row lists under the same school filter, picks out attendance for today
 * and for the current month, sums fees by status and averages marks. The results go into one JSON
 * object, which the snapshot then wraps for lookup by key. One student count comes from the local
 * database instead of the report source, so it can differ from the fetched total.
 */
#include "app/core/reporting/analytics_engine.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_filter_set.h"
#include "app/core/reporting/report_value.h"
#include "app/core/utils/date_time_text.h"
#include "morvik/platform/clock.h"

#include <algorithm>

namespace morvik {
namespace {

// The wanted words are compared exactly and in lower case, so a match rests on the form
// reportStatusText gives the field.
bool reportStatusIn(const Json& row, std::initializer_list<const char*> statuses) {
    const QString status = reportStatusText(reportField(row, "status"));
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](const char* wanted) { return status == QLatin1String(wanted); });
}

qint64 kpiCount(const std::vector<Json>& rows, const auto& test) {
    return std::count_if(rows.begin(), rows.end(), test);
}

// Part over whole times 100, rounded to two decimals; 0 without a whole.
double kpiPercent(qint64 part, qint64 whole) {
    // For example 2 of 3 gives 66.67. Without the test an empty list would divide zero by zero and
    // give NaN.
    return whole > 0 ? roundedTo(double(part) * 100.0 / double(whole), 2) : 0.0;
}

// The attendance row's day: its `dateKey`, else its `date`.
const Json& kpiAttendanceDay(const Json& row) {
    const Json& dateKey = reportField(row, "dateKey");
    return dateKey.is_null() ? reportField(row, "date") : dateKey;
}

// The first of the three fields that is not null decides, and its parse result is returned even if
// a later field would parse better. A row with nothing but `updatedAt` can therefore count for the
// month, though it has no day of its own.
std::optional<QDateTime> kpiAttendanceMonthDate(const Json& row) {
    for (const char* key : {"dateKey", "date", "updatedAt"}) {
        const Json& value = reportField(row, key);
        if (!value.is_null()) return parseIsoDateTime(jsonValueText(value));
    }
    return std::nullopt;
}

} // namespace

Json AnalyticsKpiSnapshot::operator[](const QString& key) const {
    // A caller cannot tell a missing key from a figure that is really 0; toMap shows the
    // difference.
    const auto found = values_.find(toStd(key));
    return found == values_.end() ? Json(0) : *found;
}

// The three objects are held by reference and must outlive the engine.
AnalyticsEngine::AnalyticsEngine(const LocalDatabase& localDb, const ReportDataSource& dataSource, const Clock& clock)
    : localDb_(localDb), dataSource_(dataSource), clock_(clock) {}

AnalyticsKpiSnapshot AnalyticsEngine::computeKpis(const QString& schoolId) const {
    // One reading serves both the day and the month, so the two cannot fall on different sides of
    // midnight.
    const QDateTime now = clock_.now();
    const QString today = calendarDateText(now);
    ReportFilterSet schoolFilter;
    schoolFilter.schoolId = schoolId;
    // A failed fetch zeroes the figures of its own source and leaves the others standing.
    const auto rowsOf = [&](const char* key) {
        return dataSource_.fetch(QString::fromLatin1(key), schoolFilter).valueOr({});
    };
    const std::vector<Json> students = rowsOf("students");
    const std::vector<Json> teachers = rowsOf("teachers");
    const std::vector<Json> attendance = rowsOf("attendance");
    const std::vector<Json> fees = rowsOf("fees");
    const std::vector<Json> homework = rowsOf("homework");
    const std::vector<Json> results = rowsOf("results");
    const std::vector<Json> admissions = rowsOf("admissions");
    const std::vector<Json> library = rowsOf("library");
    const std::vector<Json> transport = rowsOf("transport");

    const auto isPresent = [](const Json& row) { return reportStatusIn(row, {"present", "p"}); };
    std::vector<Json> todayRows;
    std::vector<Json> monthRows;
    for (const Json& row : attendance) {
        // The day must equal today's text exactly, while the month test below parses the value and
        // compares year and month.
        if (reportText(kpiAttendanceDay(row)) == today) todayRows.push_back(row);
        const auto date = kpiAttendanceMonthDate(row);
        if (date && date->date().year() == now.date().year() && date->date().month() == now.date().month())
            monthRows.push_back(row);
    }

    ReportSum collected;
    ReportSum outstanding;
    for (const Json& row : fees) {
        const double amount = reportReal(reportField(row, "amount")).value_or(0.0);
        // A fee enters one sum at most. A status in neither list leaves it out of both, and an
        // amount that is not a number adds 0.
        if (reportStatusIn(row, {"paid", "collected", "complete"}))
            collected.add(amount);
        else if (reportStatusIn(row, {"pending", "due", "partial"}))
            outstanding.add(amount);
    }

    double marksTotal = 0;
    qint64 marked = 0;
    for (const Json& row : results) {
        // Rows without numeric marks stay out of the total and the count, so they do not pull the
        // average down: 80, 90 and a blank average 85.
        if (const auto marks = reportReal(reportField(row, "marks"))) {
            marksTotal += *marks;
            ++marked;
        }
    }

    Json kpis = Json::object();
    kpis["students_total"] = students.size();
    kpis["teachers_total"] = teachers.size();
    kpis["attendance_today_present"] = kpiCount(todayRows, isPresent);
    kpis["attendance_today_total"] = todayRows.size();
    kpis["attendance_monthly_pct"] = kpiPercent(kpiCount(monthRows, isPresent), qint64(monthRows.size()));
    kpis["fee_collection"] = collected.value();
    kpis["fee_outstanding"] = outstanding.value();
    kpis["admissions_pending"] = kpiCount(admissions, [](const Json& row) {
        return reportStatusIn(row, {"pending", "new"});
    });
    kpis["admissions_total"] = admissions.size();
    // Counts each teacher row whose status is anything but absent, not just those marked present.
    kpis["staff_attendance_present"] =
        kpiCount(teachers, [](const Json& row) { return !reportStatusIn(row, {"absent"}); });
    kpis["homework_completion_pct"] = kpiPercent(kpiCount(homework,
                                                          [](const Json& row) {
                                                              return reportStatusIn(row, {"completed", "done"});
                                                          }),
                                                 qint64(homework.size()));
    kpis["exam_performance_avg"] = marked > 0 ? roundedTo(marksTotal / double(marked), 2) : 0.0;
    kpis["revenue"] = collected.value();
    kpis["expenses"] = 0;
    kpis["library_usage"] = library.size();
    kpis["transport_usage"] = transport.size();
    kpis["local_db_students"] = localDb_.getAll(LocalEntityType::student, schoolId).size();
    return AnalyticsKpiSnapshot(std::move(kpis));
}

} // namespace morvik
