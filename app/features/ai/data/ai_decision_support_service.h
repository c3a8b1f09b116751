#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/ai/domain/ai_analytics_service.h"
#include "app/features/ai/domain/ai_decision_support_snapshot.h"

#include <QtCore/QFuture>

#include <functional>
#include <memory>

namespace morvik {

// Where the decision support takes a school's executive figures for a period from: the executive analytics
// service in the program.
using ExecutiveBundleLoader =
    std::function<QFuture<FailureOr<ExecutiveAnalyticsBundle>>(const QString& period, const QString& schoolId)>;
// Where it takes the counts the predictions stand on (AiPredictionCounts in the program).
using PredictionCountSource = std::function<QFuture<Json>(const QString& schoolId)>;

// Loads the month's executive figures of a school, then the counts the predictions stand on, and turns them
// into one decision-support snapshot. It only reads: nothing it builds changes a record.
class AiDecisionSupportService {
public:
    AiDecisionSupportService(ExecutiveBundleLoader analytics, PredictionCountSource counts,
                             std::shared_ptr<const AiAnalyticsService> predictions);

    // The snapshot of the school ("" for none, which gives the all-zero figures).
    QFuture<FailureOr<AiDecisionSupportSnapshot>> load(const QString& schoolId) const;

private:
    ExecutiveBundleLoader analytics_;
    PredictionCountSource counts_;
    std::shared_ptr<const AiAnalyticsService> predictions_;
};

} // namespace morvik
