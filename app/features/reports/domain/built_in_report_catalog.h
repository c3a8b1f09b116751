#pragma once

#include "app/core/reporting/report_definition.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// The filters the reports dashboard offers for one built-in report.
struct BuiltInReportFilters {
    // "From" and "To" over the rows' dates.
    bool dateRange = false;
    // A class by name and then one of its sections.
    bool classAndSection = false;

    bool operator==(const BuiltInReportFilters&) const = default;
};

// The built-in reports of one category, in registry order.
struct BuiltInReportGroup {
    ReportCategory category = ReportCategory::system;
    QString label;
    std::vector<ReportDefinition> reports;
};

// The category as staff read it ("Fee Collection", "HR").
QString builtInReportCategoryLabel(ReportCategory category);

// Dated records are filtered by a date range, reports with a class column by class and section.
BuiltInReportFilters builtInReportFiltersOf(const ReportDefinition& definition);

// The built-in reports the roles may run, by category in the order the categories first appear.
std::vector<BuiltInReportGroup> builtInReportGroupsFor(const QStringList& roles);

} // namespace morvik
