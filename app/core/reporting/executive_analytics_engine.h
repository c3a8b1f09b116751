#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

// A time window: start included, end excluded.
struct AnalyticsWindow {
    QDateTime start;
    QDateTime end;
    bool operator==(const AnalyticsWindow&) const = default;
};

struct AnalyticsTrendPoint {
    QString label;
    double value = 0;
    bool operator==(const AnalyticsTrendPoint&) const = default;
};

struct AnalyticsExamOutcomes {
    double average = 0;
    double failPct = 0;
    double passPct = 0;
    bool operator==(const AnalyticsExamOutcomes&) const = default;
};

// One subject mark judged against its examination: its share of the maximum marks and whether it passes.
struct AnalyticsJudgedMark {
    double percent = 0;
    bool passed = false;
};

// The named figures each dashboard map is built from (counts whole, amounts and percentages real).
struct SchoolOverviewFigures {
    qint64 admissions = 0, staff = 0, students = 0, teachers = 0;
    double attendancePct = 0, expenses = 0, feeCollection = 0, feeOutstanding = 0, revenue = 0;
};
struct AcademicFigures {
    qint64 examCount = 0;
    double attendanceTrendPct = 0, classPerformance = 0, failPct = 0, passPct = 0, promotionPct = 0,
           subjectPerformance = 0;
};
struct FinancialFigures {
    double cashIn = 0, cashOut = 0, expenses = 0, feeCollection = 0, income = 0, outstanding = 0;
};
struct HrFigures {
    qint64 activeEmployees = 0, approvedLeaves = 0, departments = 0, employees = 0, pendingLeaves = 0;
    double payrollTotal = 0;
};
struct LibraryFigures {
    qint64 books = 0, issues = 0, overdue = 0, returns = 0;
    double fines = 0;
};
struct TransportFigures {
    qint64 activeRoutes = 0, assignments = 0, maintenanceDue = 0, vehicles = 0;
    double occupancyPct = 0;
};
struct InventoryFigures {
    qint64 assets = 0, lowStock = 0, maintenanceItems = 0, warrantyExpiring = 0;
    double purchaseTotal = 0;
};
struct CommunicationFigures {
    qint64 broadcasts = 0, delivered = 0, failed = 0, notices = 0, reads = 0, unread = 0;
};

// The executive dashboard's calculator: windows, counts, sums, trends and the eight figure maps, over
// what the caller passes.
class ExecutiveAnalyticsEngine {
public:
    // A date-time from ISO-8601 text; none for null or text that does not parse.
    std::optional<QDateTime> parseDate(const Json& value) const;
    AnalyticsWindow periodWindow(const QString& period, const QDateTime& now) const;
    bool inWindow(const std::optional<QDateTime>& date, const QDateTime& start, const QDateTime& end) const;
    // Daily sums of `amount` (1 for a row without a numeric one), the 14 latest days, oldest first.
    std::vector<AnalyticsTrendPoint> trendSeries(const std::vector<Json>& rows, const QString& dateField) const;
    double sumField(const std::vector<Json>& rows, const QString& field) const;
    qint64 countWhere(const std::vector<Json>& rows, const std::function<bool(const Json&)>& test) const;
    // Part over whole times 100, one decimal, a tie away from zero; 0 without a whole.
    double pct(qint64 part, qint64 whole) const;
    // The average percentage (one decimal) and the fail and pass percentages of the judged marks.
    AnalyticsExamOutcomes examOutcomes(const std::vector<AnalyticsJudgedMark>& marks) const;

    Json schoolOverview(const SchoolOverviewFigures& figures) const;
    Json academicDashboard(const AcademicFigures& figures) const;
    Json financialDashboard(const FinancialFigures& figures) const;
    Json hrDashboard(const HrFigures& figures) const;
    Json libraryDashboard(const LibraryFigures& figures) const;
    Json transportDashboard(const TransportFigures& figures) const;
    Json inventoryDashboard(const InventoryFigures& figures) const;
    Json communicationDashboard(const CommunicationFigures& figures) const;
};

} // namespace morvik
