#pragma once

#include "app/core/reporting/report_run.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <optional>
#include <vector>

namespace morvik {

class Clock;

// Recent successful results in memory, by request: at most `maxEntries`, each served until `ttlSeconds`
// after it was stored (a hit does not extend it); the least recently stored or hit entry goes first.
class ReportCache {
public:
    static constexpr int defaultMaxEntries = 64;
    static constexpr qint64 defaultTtlSeconds = 1800;

    explicit ReportCache(const Clock& clock, int maxEntries = defaultMaxEntries, qint64 ttlSeconds = defaultTtlSeconds);

    // The URL-safe base64 (with "=") of the request's JSON text: any field that differs gives another key.
    static QString keyFor(const ReportRequest& request);
    // None when absent or expired (an expired entry leaves the cache); a hit notes its time.
    std::optional<ReportResult> get(const QString& key);
    void put(const QString& key, ReportResult result);
    std::size_t size() const { return order_.size(); }

private:
    struct Entry {
        ReportResult result;
        QDateTime expiresAt;
        QDateTime lastAccess;
    };

    void evictOverflow();
    void remove(const QString& key);

    const Clock& clock_;
    int maxEntries_;
    qint64 ttlSeconds_;
    // Keys in order of first storing.
    std::vector<QString> order_;
    QHash<QString, Entry> entries_;
};

} // namespace morvik
