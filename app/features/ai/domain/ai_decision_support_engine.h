#pragma once

#include "app/features/ai/domain/ai_advisory_item.h"
#include "app/features/dashboard/domain/executive_analytics_bundle.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

namespace morvik {

// The six executive summaries by key, in the order "daily", "weekly", "monthly", "academic", "financial",
// "operational".
using AiExecutiveSummaries = std::vector<std::pair<QString, QString>>;

// The summary text under `key`, or none.
const QString* aiSummaryText(const AiExecutiveSummaries& summaries, const QString& key);

// Rule-based decision support over one school's executive figures: fixed advisory texts filled with the
// figures, executive summaries, and canned answers to typed questions. It keeps no state and never fails;
// `aiDecisionSupportEngine` is the one instance.
//
// A figure is read from its map by key, 0 when absent; five have a fallback key taken only when the first
// is absent (attendance has none). A value that is not a number fails every above-threshold test and counts
// as healthy in the attendance rules.
class AiDecisionSupportEngine {
public:
    // The eight insights, the six recommendations and the five risks, in that order.
    std::vector<AiAdvisoryItem> buildAll(const ExecutiveAnalyticsBundle& bundle) const;
    std::vector<AiAdvisoryItem> buildInsights(const ExecutiveAnalyticsBundle& bundle) const;
    std::vector<AiAdvisoryItem> buildRecommendations(const ExecutiveAnalyticsBundle& bundle) const;
    std::vector<AiAdvisoryItem> buildRisks(const ExecutiveAnalyticsBundle& bundle) const;

    AiExecutiveSummaries buildExecutiveSummaries(const ExecutiveAnalyticsBundle& bundle) const;
    // The first of the fee, low-attendance, library, transport and academic answers whose keywords the
    // question holds, else the general answer quoting the question as passed in.
    AiAdvisoryItem answerNaturalLanguage(const QString& question, const ExecutiveAnalyticsBundle& bundle) const;

private:
    // From the overview's student count: high from 50, low below 10, medium between.
    AiConfidenceLabel confidenceFromHeadcount(const ExecutiveAnalyticsBundle& bundle) const;
};

inline constexpr AiDecisionSupportEngine aiDecisionSupportEngine{};

} // namespace morvik
