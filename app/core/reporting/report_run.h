#pragma once

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_filter_set.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// One request to run a report.
struct ReportRequest {
    QString definitionId;
    ReportFilterSet filters;
    std::optional<QStringList> columns;
    std::optional<QString> sortKey;
    bool sortAscending = true;
    std::optional<QString> groupBy;
    ReportOutputFormat format = ReportOutputFormat::pdf;
    ReportOrientation orientation = ReportOrientation::portrait;
    QString schoolId;
    QString userId;
    QStringList userRoles;
    std::optional<QString> templateId;
    bool includeCharts = false;
    std::optional<QString> watermark;
    std::optional<QString> fileName;

    // Every field in order, absent values as null: the basis of the cache key.
    Json toMap() const;

    bool operator==(const ReportRequest&) const = default;
};

// The outcome of one run.
struct ReportResult {
    bool success = false;
    QString jobId;
    QString definitionId;
    ReportOutputFormat format = ReportOutputFormat::pdf;
    std::optional<QString> path;
    std::optional<QByteArray> bytes;
    QString message;
    qint64 rowCount = 0;
    qint64 durationMs = 0;
    std::optional<ReportDataSet> dataSet;

    static ReportResult failure(const QString& definitionId, ReportOutputFormat format, const QString& jobId,
                                const QString& message);
    // "success", "jobId", "definitionId", "format", "path", "message", "rowCount", "durationMs".
    Json toMap() const;

    bool operator==(const ReportResult&) const = default;
};

// The outcome of a bulk run, in request order.
struct BulkReportResult {
    std::vector<ReportResult> results;

    // "Generated <n> document(s)" when none failed, else "Completed with <n> failure(s)".
    QString summary() const;
};

// The cancellation flag of one running job.
struct ReportCancelToken {
    bool cancelled = false;
};

} // namespace morvik
