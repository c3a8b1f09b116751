/*
 * Times the start-up by reading the given clock at construction and once per mark, keeping the
 * differences in milliseconds under names built from the mark.
 */
#include "app/core/enterprise/startup_metrics.h"

namespace morvik {

StartupMetrics::StartupMetrics(const Clock& clock) : clock_(clock), createdAt_(clock.now()) {}

void StartupMetrics::mark(const QString& name) {
    const QDateTime now = clock_.now();
    // Runs before the mark is overwritten: marks at 100 and 250 ms give a delta of 150.
    if (const auto earlier = marks_.find(name); earlier != marks_.end())
        durationsMs_[name + QStringLiteral("_delta")] = earlier->second.msecsTo(now);
    marks_[name] = now;
    durationsMs_[name + QStringLiteral("_from_start")] = createdAt_.msecsTo(now);
}

std::optional<qint64> StartupMetrics::durationMs(const QString& name) const {
    const auto it = durationsMs_.find(name);
    return it == durationsMs_.end() ? std::nullopt : std::optional(it->second);
}

} // namespace morvik
