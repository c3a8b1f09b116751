#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/reporting/executive_analytics_engine.h"
#include "app/features/dashboard/domain/executive_analytics_bundle.h"

#include <QtCore/QFuture>

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

class Clock;
class DocumentDatabase;

// The local reporting engine's KPI values of a school (text to number); an empty object while the offline
// and reporting stacks are not both up. It may throw: the service then takes the empty object.
using ExecutiveKpiSnapshotSource = std::function<Json(const QString& schoolId)>;

// Turns one school's records into an ExecutiveAnalyticsBundle from aggregate counts and bounded samples of
// its collections (14 counts and 15 samples, at most 3,200 documents a load). It keeps no state: every load
// reads afresh, one read per turn of the event loop.
class ExecutiveAnalyticsService {
public:
    static constexpr qint64 sampleLimit = 200;
    static constexpr qint64 largeSampleLimit = 300;

    ExecutiveAnalyticsService(std::shared_ptr<const DocumentDatabase> documents, const Clock& clock,
                              ExecutiveKpiSnapshotSource kpiSnapshot);

    // Never fails: a read that fails counts as none and is warned about. An empty school id gives the zero
    // bundle without a read.
    QFuture<FailureOr<ExecutiveAnalyticsBundle>> load(const QString& period, const QString& schoolId) const;
    // The documents of `collection` whose "schoolId" is the school, counted by the database (0 on failure).
    qint64 count(const QString& collection, const QString& schoolId) const;
    // At most `limit` documents of the school, in the database's own order, each with its id under "id" and
    // its timestamps as ISO-8601 text.
    std::vector<Json> sample(const QString& collection, const QString& schoolId, qint64 limit = sampleLimit) const;

    // The bundle of a school with no id: every KPI key at zero, no strips, no trends.
    ExecutiveAnalyticsBundle zeroBundle(const QString& period) const;

private:
    std::shared_ptr<const DocumentDatabase> documents_;
    const Clock& clock_;
    ExecutiveKpiSnapshotSource kpiSnapshot_;
    ExecutiveAnalyticsEngine engine_;
};

} // namespace morvik
