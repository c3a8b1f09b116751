#pragma once

#include "app/core/reporting/report_enums.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// One output column of a report.
struct ReportColumn {
    QString key;
    QString label;
    bool groupable = false;
    bool summable = false;
    bool sensitive = false;
    QString align = QStringLiteral("left");

    bool operator==(const ReportColumn&) const = default;
};

// One report of the registry.
struct ReportDefinition {
    QString id;
    QString title;
    ReportCategory category = ReportCategory::system;
    QString description;
    std::vector<ReportColumn> columns;
    std::optional<QString> defaultSortKey;
    QString permissionKey;
    bool sensitive = false;
    QString dataSource;

    bool operator==(const ReportDefinition&) const = default;
};

// The rendered table of one report, as every writer takes it.
struct ReportDataSet {
    QStringList headers;
    std::vector<std::vector<Json>> rows;
    Json totals = Json::object();
    Json meta = Json::object();
    // The column keys in the order of the headers; the totals are keyed by them. Empty when the data set was
    // built without keys.
    QStringList keys;

    // The totals as one row of the table: each total under the column of its key (a total of no column is
    // left out), the label ("TOTAL" without one) in the first column holding no total. Without keys, the
    // totals in their order from the second column. Empty without totals.
    std::vector<Json> totalsRow() const;

    // {"headers", "rows", "totals", "meta", "rowCount"}.
    Json toMap() const;

    bool operator==(const ReportDataSet&) const = default;
};

} // namespace morvik
