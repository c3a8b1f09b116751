#pragma once

#include "app/core/state/provider.h"
#include "app/features/ai/data/ai_decision_support_service.h"

#include <memory>

namespace morvik {

// The stateless predictions.
extern const Provider<std::shared_ptr<AiAnalyticsService>> aiAnalyticsServiceProvider;
// The decision support over the executive analytics service; a new one when either service changes.
extern const Provider<std::shared_ptr<AiDecisionSupportService>> aiDecisionSupportServiceProvider;
// The snapshot of the school in effect (the all-zero figures without one), shared by the decision-support and
// AI analytics screens and dropped once neither watches it.
extern const FutureProvider<AiDecisionSupportSnapshot> aiDecisionSupportSnapshotProvider;

} // namespace morvik
