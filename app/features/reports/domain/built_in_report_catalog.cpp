/*
 * Supplies what a report list needs around the built-in definitions: a label for each category,
 * the filters that make sense for a report, and the reports for a set of roles gathered by
 * category. Filters are derived from a definition's data source and columns rather than stored
 * with it, so changing either can change which filters are offered.
 */
#include "app/features/reports/domain/built_in_report_catalog.h"

#include "app/core/reporting/report_permission_service.h"

#include <QtCore/QSet>

#include <algorithm>

namespace morvik {

QString builtInReportCategoryLabel(ReportCategory category) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // category added without a label. These labels also serve as the category text of report runs
    // in ReportRunsRepository.
    switch (category) {
    case ReportCategory::student:
        return QStringLiteral("Students");
    case ReportCategory::studentLifecycle:
        return QStringLiteral("Student Lifecycle");
    case ReportCategory::teacher:
        return QStringLiteral("Teachers");
    case ReportCategory::attendance:
        return QStringLiteral("Attendance");
    case ReportCategory::feeCollection:
        return QStringLiteral("Fee Collection");
    case ReportCategory::pendingFees:
        return QStringLiteral("Pending Fees");
    case ReportCategory::examResults:
        return QStringLiteral("Exam Results");
    case ReportCategory::homework:
        return QStringLiteral("Homework");
    case ReportCategory::transport:
        return QStringLiteral("Transport");
    case ReportCategory::library:
        return QStringLiteral("Library");
    case ReportCategory::inventory:
        return QStringLiteral("Inventory");
    case ReportCategory::payroll:
        return QStringLiteral("Payroll");
    case ReportCategory::hr:
        return QStringLiteral("HR");
    case ReportCategory::leave:
        return QStringLiteral("Leave");
    case ReportCategory::department:
        return QStringLiteral("Departments");
    case ReportCategory::designation:
        return QStringLiteral("Designations");
    case ReportCategory::accounting:
        return QStringLiteral("Accounting");
    case ReportCategory::admissions:
        return QStringLiteral("Admissions");
    case ReportCategory::timetable:
        return QStringLiteral("Timetable");
    case ReportCategory::communications:
        return QStringLiteral("Communications");
    case ReportCategory::messages:
        return QStringLiteral("Messages");
    case ReportCategory::auditLogs:
        return QStringLiteral("Audit Logs");
    case ReportCategory::system:
        return QStringLiteral("System");
    }
    // Reached only by a value outside the cases above, which is shown like the system category.
    return QStringLiteral("System");
}

BuiltInReportFilters builtInReportFiltersOf(const ReportDefinition& definition) {
    // The sources whose rows carry the date of what they record (a mark, a payment, a leave...).
    static const QSet<QString> dated{
        QStringLiteral("attendance"), QStringLiteral("fees"),     QStringLiteral("fees_pending"),
        QStringLiteral("results"),    QStringLiteral("homework"), QStringLiteral("hr_leave"),
        QStringLiteral("payroll"),    QStringLiteral("library"),  QStringLiteral("fin_journals"),
        QStringLiteral("messages"),   QStringLiteral("audit"),    QStringLiteral("student_lifecycle"),
        QStringLiteral("admissions")};
    // One column keyed exactly "classId" switches on the joint class and section filter; no
    // separate section column is looked for.
    const bool hasClass =
        std::any_of(definition.columns.begin(), definition.columns.end(),
                    [](const ReportColumn& column) { return column.key == QStringLiteral("classId"); });
    // A definition on "fees" with a "classId" column gets both filters, while one on "transport"
    // without that column gets neither. A new dated source must be added to the set above, or its
    // reports offer no date range.
    return {.dateRange = dated.contains(definition.dataSource), .classAndSection = hasClass};
}

std::vector<BuiltInReportGroup> builtInReportGroupsFor(const QStringList& roles) {
    std::vector<BuiltInReportGroup> groups;
    for (ReportDefinition& definition : builtInReportsFor(roles)) {
        // Groups appear in the order their category is first met, and reports keep their order
        // within a group: categories A, B, A give group A with two reports, then B with one. A
        // category without reports gets no group.
        auto group = std::find_if(groups.begin(), groups.end(), [&definition](const BuiltInReportGroup& kept) {
            return kept.category == definition.category;
        });
        if (group == groups.end())
            group =
                groups.insert(groups.end(), {definition.category, builtInReportCategoryLabel(definition.category), {}});
        // The move comes last because the category is still read from the definition above.
        group->reports.push_back(std::move(definition));
    }
    return groups;
}

} // namespace morvik
