/*
 * Looks up one per-day series of the bundle and returns a copy, leaving the map unchanged when the
 * key is missing.
 */
#include "app/features/dashboard/domain/executive_analytics_bundle.h"

namespace morvik {

std::vector<AnalyticsTrendPoint> ExecutiveAnalyticsBundle::trend(const QString& key) const {
    const auto found = trends.find(key);
    return found == trends.end() ? std::vector<AnalyticsTrendPoint>{} : found->second;
}

} // namespace morvik
