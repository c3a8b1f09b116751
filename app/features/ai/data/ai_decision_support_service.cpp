#include "app/features/ai/data/ai_decision_support_service.h"

namespace morvik {

namespace {

AiDecisionSupportSnapshot decisionSnapshotOf(const ExecutiveAnalyticsBundle& bundle, const Json& counts,
                                             const AiAnalyticsService& predictions) {
    return AiDecisionSupportSnapshot{.bundle = bundle,
                                     .items = aiDecisionSupportEngine.buildAll(bundle),
                                     .summaries = aiDecisionSupportEngine.buildExecutiveSummaries(bundle),
                                     .predictions = predictions.buildPredictions(counts),
                                     .disclaimer = aiAdvisoryDisclaimer()};
}

} // namespace

AiDecisionSupportService::AiDecisionSupportService(ExecutiveBundleLoader analytics, PredictionCountSource counts,
                                                   std::shared_ptr<const AiAnalyticsService> predictions)
    : analytics_(std::move(analytics)), counts_(std::move(counts)), predictions_(std::move(predictions)) {}

QFuture<FailureOr<AiDecisionSupportSnapshot>> AiDecisionSupportService::load(const QString& schoolId) const {
    // The continuation holds what it needs: a load may outlive the service.
    return analytics_(QStringLiteral("monthly"), schoolId)
        .then([counts = counts_, predictions = predictions_,
               schoolId](const FailureOr<ExecutiveAnalyticsBundle>& bundle) -> FailureOr<AiDecisionSupportSnapshot> {
            if (!bundle) return bundle.failure();
            return decisionSnapshotOf(*bundle, counts(schoolId), *predictions);
        });
}

} // namespace morvik
