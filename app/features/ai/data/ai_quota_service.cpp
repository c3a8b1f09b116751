#include "app/features/ai/data/ai_quota_service.h"

#include "app/features/ai/data/ai_usage_analytics_service.h"

#include "morvik/platform/clock.h"

namespace morvik {

AiQuotaService::AiQuotaService(std::shared_ptr<const AiUsageAnalyticsService> usage, const Clock& clock)
    : usage_(std::move(usage)), clock_(clock) {}

AiQuotaCheck AiQuotaService::check(const QString& /*featureKey: every feature shares the count*/, bool isSuperAdmin,
                                   const std::optional<QString>& schoolId, const AiSettings& settings) const {
    if (isSuperAdmin || !schoolId || schoolId->isEmpty()) return AiQuotaCheck::ok();
    const qint64 limit = settings.dailyRequestLimit;
    if (limit <= 0) return AiQuotaCheck::ok();
    QDateTime midnight = clock_.now();
    midnight.setTime(QTime(0, 0));
    const auto count = usage_->countSince(*schoolId, midnight);
    if (!count)
        return AiQuotaCheck::deny(QStringLiteral("Daily AI request limit could not be checked. Try again later."));
    if (count.value() < limit) return AiQuotaCheck::ok();
    return AiQuotaCheck::deny(QStringLiteral("Daily AI request limit reached (%1 / %2). Try again tomorrow or raise "
                                             "limits in AI Settings.")
                                  .arg(count.value())
                                  .arg(limit));
}

} // namespace morvik
