#include "app/features/ai/data/ai_decision_support_service.h"

namespace morvik {

namespace {

AiDecisionSupportSnapshot decisionSnapshotOf(const ExecutiveAnalyticsBundle& bundle,
                                             const AiAnalyticsService& predictions) {
    return AiDecisionSupportSnapshot{
        .bundle = bundle,
        .items = aiDecisionSupportEngine.buildAll(bundle),
        .summaries = aiDecisionSupportEngine.buildExecutiveSummaries(bundle),
        .predictions = predictions.buildPredictions(AiDecisionSupportService::predictionMetrics(bundle)),
        .disclaimer = aiAdvisoryDisclaimer()};
}

} // namespace

AiDecisionSupportService::AiDecisionSupportService(ExecutiveBundleLoader analytics,
                                                   std::shared_ptr<const AiAnalyticsService> predictions)
    : analytics_(std::move(analytics)), predictions_(std::move(predictions)) {}

Json AiDecisionSupportService::predictionMetrics(const ExecutiveAnalyticsBundle& bundle) {
    Json metrics = Json::object();
    if (bundle.inventory.is_object()) {
        const auto lowStock = bundle.inventory.find("low_stock");
        if (lowStock != bundle.inventory.end() && lowStock->is_number()) metrics["lowStockItems"] = *lowStock;
    }
    return metrics;
}

QFuture<FailureOr<AiDecisionSupportSnapshot>> AiDecisionSupportService::load(const QString& schoolId) const {
    // The continuation holds what it needs: a load may outlive the service.
    return analytics_(QStringLiteral("monthly"), schoolId)
        .then([predictions = predictions_](
                  const FailureOr<ExecutiveAnalyticsBundle>& bundle) -> FailureOr<AiDecisionSupportSnapshot> {
            if (!bundle) return bundle.failure();
            return decisionSnapshotOf(*bundle, *predictions);
        });
}

} // namespace morvik
