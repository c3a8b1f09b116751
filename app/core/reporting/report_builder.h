#pragma once

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_filter_set.h"

#include <optional>
#include <vector>

namespace morvik {

struct ReportTemplate;

// What a report's data set is built from besides its definition and rows.
struct ReportBuildOptions {
    std::optional<QStringList> columns;
    ReportFilterSet filters;
    std::optional<QString> groupBy;
    bool hideSensitive = false;
    bool includeTotals = true;
    std::optional<QString> sortKey;
    const ReportTemplate* reportTemplate = nullptr;
};

// Turns the filtered rows of a report into its data set: the chosen columns, sorted and optionally
// grouped rows with subtotals, grand totals and the run's meta block.
class ReportBuilder {
public:
    ReportDataSet build(const ReportDefinition& definition, std::vector<Json> rows,
                        const ReportBuildOptions& options) const;

    std::vector<ReportColumn> resolveColumns(const ReportDefinition& definition,
                                             const std::optional<QStringList>& requested, bool hideSensitive,
                                             const ReportTemplate* reportTemplate) const;
    // Per summable column the sum of its numeric cells (a real), or the integer 0; then "_label".
    Json totals(const std::vector<ReportColumn>& columns, const std::vector<const Json*>& rows) const;
    // Absent first; two numbers numerically; else lower-case texts by code units.
    static int compare(const Json& a, const Json& b);
    // "sum:<field>", "value:<field>", "concat:<a>,<b>", "count:<x>", "<other>:<field>"; null without ":".
    static Json evalCalc(const QString& expression, const Json& row);
};

} // namespace morvik
