/*
 * Joins two data sources, the executive analytics and the prediction counts, into the decision
 * support service, and loads its snapshot for the school in effect. The service receives the
 * sources as functions, so nothing is fetched when it is built, but when the snapshot provider
 * calls load.
 */
#include "app/features/ai/presentation/ai_decision_support_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/ai/data/ai_prediction_counts.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"

namespace morvik {

const Provider<std::shared_ptr<AiAnalyticsService>>
    aiAnalyticsServiceProvider([](Ref&) { return std::make_shared<AiAnalyticsService>(); },
                               "aiAnalyticsServiceProvider");

const Provider<std::shared_ptr<AiDecisionSupportService>> aiDecisionSupportServiceProvider(
    [](Ref& ref) {
        std::shared_ptr<ExecutiveAnalyticsService> analytics = ref.watch(executiveAnalyticsServiceProvider);
        const auto documents = ref.watch(documentDatabaseProvider);
        const Clock* clock = ref.watch(clockProvider);
        return std::make_shared<AiDecisionSupportService>(
            [analytics](const QString& period, const QString& schoolId) { return analytics->load(period, schoolId); },
            [documents, clock](const QString& schoolId) {
                // Without a database or a clock the counts are an empty JSON object, delivered at
                // once, so a missing source here is not reported as a failure.
                if (!documents || !clock) return QtFuture::makeReadyFuture(Json::object());
                return AiPredictionCounts(*documents, *clock).load(schoolId);
            },
            ref.watch(aiAnalyticsServiceProvider));
    },
    "aiDecisionSupportServiceProvider");

const FutureProvider<AiDecisionSupportSnapshot> aiDecisionSupportSnapshotProvider =
    FutureProvider<AiDecisionSupportSnapshot>::autoDispose(
        [](Ref& ref) -> QFuture<FailureOr<AiDecisionSupportSnapshot>> {
            const std::optional<QString> schoolId = ref.watch(effectiveSchoolIdProvider);
            // No school in effect is passed on as an empty id.
            return ref.watch(aiDecisionSupportServiceProvider)->load(schoolId.value_or(QString()));
        },
        "aiDecisionSupportSnapshotProvider");

} // namespace morvik
