/*
 * Builds a school's decision-support snapshot in two steps that depend on each other: first the
 * monthly executive figures, then the counts for the predictions. Items and summaries are derived
 * from the figures, predictions from the counts, and a failure of the figures ends the load early.
 */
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
    // The continuations hold what they need: a load may outlive the service.
    return analytics_(QStringLiteral("monthly"), schoolId)
        .then([counts = counts_, predictions = predictions_, schoolId](
                  const FailureOr<ExecutiveAnalyticsBundle>& bundle) -> QFuture<FailureOr<AiDecisionSupportSnapshot>> {
            // The counts are not fetched when the figures failed. The ready-made future gives this
            // branch the same type as the other one, and unwrap() then flattens the nested future
            // for the caller.
            if (!bundle) return QtFuture::makeReadyFuture(FailureOr<AiDecisionSupportSnapshot>(bundle.failure()));
            // The figures are copied into the inner continuation because the reference to them
            // ends with this one, while the counts may arrive later. The shared pointer keeps the
            // prediction service alive until then.
            return counts(schoolId).then(
                [bundle = bundle.value(), predictions](const Json& counted) -> FailureOr<AiDecisionSupportSnapshot> {
                    return decisionSnapshotOf(bundle, counted, *predictions);
                });
        })
        .unwrap();
}

} // namespace morvik
