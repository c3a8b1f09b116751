#pragma once

#include "app/core/reporting/report_run.h"

#include <QtCore/QDateTime>

#include <optional>
#include <vector>

namespace morvik {

class Clock;

// The readers below fail on a value of another kind than their field's; unknown enumeration names,
// unparseable dates and missing keys take the field's default.

// One finished run as the history keeps it.
struct ReportHistoryEntry {
    QString id;
    QString definitionId;
    ReportOutputFormat format = ReportOutputFormat::pdf;
    bool success = false;
    QDateTime startedAt;
    QDateTime finishedAt;
    QString userId;
    QString schoolId;
    std::optional<QString> path;
    qint64 rowCount = 0;
    qint64 durationMs = 0;
    QString message;
    QString filtersJson;

    Json toMap() const;
    // A missing or unparseable time reads as the clock's now.
    static FailureOr<ReportHistoryEntry> fromMap(const Json& map, const Clock& clock);

    bool operator==(const ReportHistoryEntry&) const = default;
};

// A stored schedule.
struct ReportSchedule {
    QString id;
    QString name;
    QString definitionId;
    ReportScheduleCadence cadence = ReportScheduleCadence::manual;
    bool enabled = true;
    ReportOutputFormat format = ReportOutputFormat::pdf;
    ReportFilterSet filters;
    QString userId;
    QString schoolId;
    QStringList userRoles{QStringLiteral("admin")};
    std::optional<QDateTime> nextRunAt;
    std::optional<QDateTime> lastRunAt;
    std::optional<QString> lastJobId;
    std::optional<QString> templateId;

    Json toMap() const;
    static FailureOr<ReportSchedule> fromMap(const Json& map);
    // The request the schedule runs.
    ReportRequest toRequest() const;

    bool operator==(const ReportSchedule&) const = default;
};

// A computed column of a template: "sum:amount", "concat:firstName,lastName", "count:x", ...
struct CalculatedField {
    QString key;
    QString label;
    QString expression;

    static FailureOr<CalculatedField> fromMap(const Json& map);

    bool operator==(const CalculatedField&) const = default;
};

// A conditional format of a template (read, never applied).
struct ConditionalFormat {
    std::optional<QString> columnKey;
    std::optional<QString> op;    // "operator"
    std::optional<QString> value; // any JSON value, as its text
    std::optional<QString> color;
    std::optional<bool> bold;

    static FailureOr<ConditionalFormat> fromMap(const Json& map);

    bool operator==(const ConditionalFormat&) const = default;
};

// A stored template that changes how a report is built.
struct ReportTemplate {
    QString id;
    std::optional<QString> name;
    std::optional<QString> definitionId;
    QStringList selectedColumns;
    std::optional<QString> sortKey;
    bool sortAscending = true;
    std::optional<QString> groupBy;
    std::vector<CalculatedField> calculatedFields;
    std::vector<ConditionalFormat> conditionalFormats;
    ReportFilterSet defaultFilters;
    ReportOrientation orientation = ReportOrientation::portrait;
    ReportOutputFormat format = ReportOutputFormat::pdf;
    QString theme = QStringLiteral("default");
    bool includeTotals = true;
    std::optional<bool> includeCharts;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> userId;

    static FailureOr<ReportTemplate> fromMap(const Json& map);

    bool operator==(const ReportTemplate&) const = default;
};

// A stored filter preset of the designer.
struct ReportFilterPreset {
    QString id;
    QString name;
    ReportFilterSet filters;
    QString reportId;
    QString userId;

    static FailureOr<ReportFilterPreset> fromMap(const Json& map);

    bool operator==(const ReportFilterPreset&) const = default;
};

} // namespace morvik
