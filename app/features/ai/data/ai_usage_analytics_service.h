#pragma once

#include "app/core/session/app_user.h"
#include "app/features/ai/domain/ai_usage_event.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>

namespace morvik {

class Clock;

// Whose usage events a reader sees: one school's, every school's (the super administrator without a
// school in effect), or none (any other user without a school).
struct AiUsageReach {
    enum class Kind { school, everySchool, nothing };
    Kind kind = Kind::nothing;
    QString schoolId;

    static AiUsageReach of(const std::optional<AppUser>& user, const std::optional<QString>& schoolInEffect);
};

// The usage log: one event per assistant request, created by its sender and kept as written; the quota
// sums the tokens of the day's events of a school.
class AiUsageAnalyticsService {
public:
    using Listener = std::function<void(const FailureOr<std::vector<AiUsageEvent>>&)>;

    AiUsageAnalyticsService(DocumentDatabase documents, const Clock& clock);

    // Adds the event; a failed write is dropped so that it never disturbs the reply it records.
    void log(const AiUsageEvent& event) const;
    // The 50 newest events within reach, again after every change; none at all out of reach.
    Subscription watch(const AiUsageReach& reach, Listener listener) const;
    // Every event within reach, read a page at a time; the empty summary on any failure.
    AiUsageSummary summarize(const AiUsageReach& reach) const;
    // The tokens the events of the school made at or after `since` record.
    FailureOr<qint64> tokensSince(const QString& schoolId, const QDateTime& since) const;

private:
    Query reachQuery(const AiUsageReach& reach) const;

    DocumentDatabase documents_;
    const Clock& clock_;
};

} // namespace morvik
