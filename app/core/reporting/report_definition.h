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

    // {"headers", "rows", "totals", "meta", "rowCount"}.
    Json toMap() const;

    bool operator==(const ReportDataSet&) const = default;
};

} // namespace morvik
