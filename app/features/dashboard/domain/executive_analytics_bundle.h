#pragma once

#include "app/core/reporting/executive_analytics_engine.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <map>
#include <vector>

namespace morvik {

// The executive figures of one school at one moment: eight KPI maps (text to number, integers for counts
// and reals for sums, percentages and averages, in their fixed key order), the period strips of today, this
// week and this month, and the per-day series "fees" and "attendance".
struct ExecutiveAnalyticsBundle {
    QDateTime generatedAt;
    QString period;
    Json overview = Json::object();
    Json academic = Json::object();
    Json financial = Json::object();
    Json hr = Json::object();
    Json library = Json::object();
    Json transport = Json::object();
    Json inventory = Json::object();
    Json communication = Json::object();
    Json daily = Json::object();
    Json weekly = Json::object();
    Json monthly = Json::object();
    std::map<QString, std::vector<AnalyticsTrendPoint>> trends;

    // The series under `key`; empty when the bundle has none.
    std::vector<AnalyticsTrendPoint> trend(const QString& key) const;

    bool operator==(const ExecutiveAnalyticsBundle&) const = default;
};

} // namespace morvik
