#pragma once

#include "morvik/platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <map>
#include <optional>

namespace morvik {

// Milestones of the start-up: when each named mark fell, the milliseconds since the metrics began
// ("<mark>_from_start") and, for a mark set again, since its previous time ("<mark>_delta").
class StartupMetrics {
public:
    explicit StartupMetrics(const Clock& clock = Clock::system());

    void mark(const QString& name);

    std::optional<qint64> durationMs(const QString& name) const;
    const QDateTime& createdAt() const { return createdAt_; }

private:
    const Clock& clock_;
    QDateTime createdAt_;
    std::map<QString, QDateTime> marks_;
    std::map<QString, qint64> durationsMs_;
};

} // namespace morvik
