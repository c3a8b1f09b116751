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

// Turns one school's records into an ExecutiveAnalyticsBundle from every record of the school: count
// queries for the collections counted whole and the students on roll; the students' attendance marks
// (dated as timestamps or ISO-8601 text) counted in slices of a few days (DatedCountSlices); every
// document, a page at a time in id order, of the collections whose figures are sums or tests of fields;
// and each subject mark judged against its examination's maximum and passing marks. It keeps no state:
// every load reads afresh, one read per turn of the event loop.
class ExecutiveAnalyticsService {
public:
    ExecutiveAnalyticsService(std::shared_ptr<const DocumentDatabase> documents, const Clock& clock,
                              ExecutiveKpiSnapshotSource kpiSnapshot);

    // The bundle of the school, or the failure of the first read that fails (a figure that cannot be read
    // is never shown as zero). An empty school id gives the zero bundle without a read.
    QFuture<FailureOr<ExecutiveAnalyticsBundle>> load(const QString& period, const QString& schoolId) const;

    // The bundle of a school with no id: every KPI key at zero, no strips, no trends.
    ExecutiveAnalyticsBundle zeroBundle(const QString& period) const;

private:
    std::shared_ptr<const DocumentDatabase> documents_;
    const Clock& clock_;
    ExecutiveKpiSnapshotSource kpiSnapshot_;
    ExecutiveAnalyticsEngine engine_;
};

} // namespace morvik
