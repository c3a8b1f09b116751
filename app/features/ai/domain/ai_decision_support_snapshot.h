#pragma once

#include "app/features/ai/domain/ai_advisory_item.h"
#include "app/features/ai/domain/ai_decision_support_engine.h"
#include "app/features/ai/domain/ai_prediction.h"
#include "app/features/dashboard/domain/executive_analytics_bundle.h"

#include <vector>

namespace morvik {

// What the decision-support and AI analytics screens show of one school: the figures, the engine's 19 items
// and six summaries over them, the six predictions, and the disclaimer.
struct AiDecisionSupportSnapshot {
    ExecutiveAnalyticsBundle bundle;
    std::vector<AiAdvisoryItem> items;
    AiExecutiveSummaries summaries;
    std::vector<AiPrediction> predictions;
    QString disclaimer;

    // The items of one kind, in their order in `items`.
    std::vector<AiAdvisoryItem> insights() const;
    std::vector<AiAdvisoryItem> recommendations() const;
    std::vector<AiAdvisoryItem> risks() const;

    bool operator==(const AiDecisionSupportSnapshot&) const = default;
};

} // namespace morvik
