#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/ai/domain/ai_usd_cost.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

class DocumentMap;

// One assistant request as the usage log keeps it.
struct AiUsageEvent {
    QString providerId = QStringLiteral("mock");
    QString model;
    QString userId;
    std::optional<QString> schoolId;
    qint64 latencyMs = 0;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    bool success = true;
    std::optional<QString> error;
    QString feature = QStringLiteral("chat");
    QDateTime createdAt;
    UsdCost estimatedCostUsd;
    bool simulated = false;

    bool operator==(const AiUsageEvent&) const = default;
};

// The stored form: "schoolId" and "error" only when set, "totalTokens" the sum, "createdAt" a timestamp.
DocumentMap aiUsageEventToDocument(const AiUsageEvent& event);
// Strictly: a member of another type fails the read; a missing "createdAt" reads as `readTime`.
FailureOr<AiUsageEvent> aiUsageEventFromDocument(const DocumentMap& data, const QDateTime& readTime);

// What the usage screen and the quota's fallback read of a set of events.
struct AiUsageSummary {
    qint64 requests = 0;
    qint64 tokens = 0;
    qint64 errors = 0;
    qint64 avgLatencyMs = 0;
    UsdCost estimatedCostUsd; // rounded to 4 decimals
    qint64 simulatedCount = 0;
    std::vector<std::pair<QString, qint64>> byProvider; // in the order each first appears
    std::vector<std::pair<QString, qint64>> byFeature;

    bool operator==(const AiUsageSummary&) const = default;
};

AiUsageSummary summarizeAiUsage(const std::vector<AiUsageEvent>& events);

} // namespace morvik
