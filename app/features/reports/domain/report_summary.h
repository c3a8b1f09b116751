#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// One stored report summary of the school, as the report list shows it.
struct ReportSummary {
    QString id;
    QString title;
    QString category;
    QString description;
    QDateTime generatedAt;
    QString generatedBy;
    bool hasCharts = false;

    bool operator==(const ReportSummary&) const = default;
};

// The list's query. The listing applies none of its fields: the list screen filters by category itself.
struct ReportQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> category;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;

    bool operator==(const ReportQueryParams&) const = default;
};

} // namespace morvik
