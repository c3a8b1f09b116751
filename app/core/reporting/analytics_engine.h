#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

namespace morvik {

class Clock;
class LocalDatabase;
class ReportDataSource;

// The local KPI figures: key to number (integer or real), in the engine's order.
class AnalyticsKpiSnapshot {
public:
    explicit AnalyticsKpiSnapshot(Json values) : values_(std::move(values)) {}

    // The figure, or 0 for a key the snapshot does not hold.
    Json operator[](const QString& key) const;
    const Json& toMap() const { return values_; }

private:
    Json values_;
};

// Computes the dashboards' local key figures of one school through the report data source.
class AnalyticsEngine {
public:
    AnalyticsEngine(const LocalDatabase& localDb, const ReportDataSource& dataSource, const Clock& clock);

    // The figures of the school in effect; a source that cannot be read counts as no rows.
    AnalyticsKpiSnapshot computeKpis(const QString& schoolId) const;

private:
    const LocalDatabase& localDb_;
    const ReportDataSource& dataSource_;
    const Clock& clock_;
};

} // namespace morvik
