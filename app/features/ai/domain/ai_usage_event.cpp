/*
 * Converts usage events to stored documents and back, and folds a list of events into one summary.
 * The total of tokens is written for whoever reads the document, but it isn't read back:
 * summarizeAiUsage adds the prompt and completion counts itself. Costs are summed as exact UsdCost
 * values and rounded once, after the last event.
 */
#include "app/features/ai/domain/ai_usage_event.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

// A vector searched from the front keeps names in order of first appearance, which a sorted map
// would lose: the keys b, a, b give (b, 2), (a, 1).
void countAiUsageUnder(std::vector<std::pair<QString, qint64>>& counts, const QString& key) {
    for (auto& [name, count] : counts) {
        if (name == key) {
            ++count;
            return;
        }
    }
    counts.emplace_back(key, 1);
}

// Adds half of the divisor in whole numbers by doubling both sides: 5 over 2 gives (10 + 2) / 4 =
// 3. A negative sum is rounded by its magnitude, so -5 over 2 gives -3. The count must be above
// zero.
qint64 meanRoundedAwayFromZero(qint64 sum, qint64 count) {
    return sum >= 0 ? (2 * sum + count) / (2 * count) : -((-2 * sum + count) / (2 * count));
}

} // namespace

DocumentMap aiUsageEventToDocument(const AiUsageEvent& event) {
    DocumentMap data{{QStringLiteral("providerId"), event.providerId},
                     {QStringLiteral("model"), event.model},
                     {QStringLiteral("userId"), event.userId}};
    if (event.schoolId) data.set(QStringLiteral("schoolId"), *event.schoolId);
    data.set(QStringLiteral("latencyMs"), event.latencyMs);
    data.set(QStringLiteral("promptTokens"), event.promptTokens);
    data.set(QStringLiteral("completionTokens"), event.completionTokens);
    data.set(QStringLiteral("totalTokens"), event.promptTokens + event.completionTokens);
    data.set(QStringLiteral("success"), event.success);
    if (event.error) data.set(QStringLiteral("error"), *event.error);
    data.set(QStringLiteral("feature"), event.feature);
    data.set(QStringLiteral("estimatedCostUsd"), event.estimatedCostUsd.dollars());
    data.set(QStringLiteral("simulated"), event.simulated);
    data.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(event.createdAt));
    return data;
}

FailureOr<AiUsageEvent> aiUsageEventFromDocument(const DocumentMap& data, const QDateTime& readTime) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    AiUsageEvent event;
    // The event's own initial value serves as the fallback, here "mock" and further down "chat"
    // for the feature.
    event.providerId = read.text("providerId", event.providerId);
    event.model = read.text("model");
    event.userId = read.text("userId");
    event.schoolId = read.optionalText("schoolId");
    event.latencyMs = read.integer("latencyMs", 0, RealNumbers::cutToWhole);
    event.promptTokens = read.integer("promptTokens", 0, RealNumbers::cutToWhole);
    event.completionTokens = read.integer("completionTokens", 0, RealNumbers::cutToWhole);
    // An event that doesn't say counts as successful and, below, as not simulated.
    event.success = read.flag("success", true);
    event.error = read.optionalText("error");
    event.feature = read.text("feature", event.feature);
    const auto* createdAt = read.value("createdAt");
    // A value that isn't a timestamp takes readTime just as a missing one does, and doesn't reach
    // the strict reader.
    event.createdAt = createdAt && createdAt->isTimestamp() ? read.time("createdAt", readTime) : readTime;
    event.estimatedCostUsd = UsdCost::fromDollars(read.number("estimatedCostUsd", 0));
    event.simulated = read.flag("simulated", false);
    return read.result(event);
}

AiUsageSummary summarizeAiUsage(const std::vector<AiUsageEvent>& events) {
    AiUsageSummary summary;
    qint64 latencySum = 0;
    UsdCost cost;
    for (const AiUsageEvent& event : events) {
        // Failed and simulated events count in full towards requests, tokens, latency and cost.
        ++summary.requests;
        summary.tokens += event.promptTokens + event.completionTokens;
        if (!event.success) ++summary.errors;
        if (event.simulated) ++summary.simulatedCount;
        latencySum += event.latencyMs;
        cost += event.estimatedCostUsd;
        countAiUsageUnder(summary.byProvider, event.providerId);
        countAiUsageUnder(summary.byFeature, event.feature);
    }
    // With no events the average stays 0; the check also keeps the division from a zero count.
    if (summary.requests > 0) summary.avgLatencyMs = meanRoundedAwayFromZero(latencySum, summary.requests);
    // Rounding each event instead would lose small costs: three of 0.00004 dollars add up to
    // 0.00012 and give 0.0001, while each alone rounds to 0.
    summary.estimatedCostUsd = cost.roundedToFourDecimals();
    return summary;
}

} // namespace morvik
