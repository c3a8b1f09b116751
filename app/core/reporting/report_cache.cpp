/*
 * Holds report results in a hash of entries beside a vector of the same keys, so adding or
 * removing a key has to touch both. Expiry is checked only in get; until then a stale entry still
 * counts towards the limit.
 */
#include "app/core/reporting/report_cache.h"

#include "morvik/platform/clock.h"

#include <algorithm>

namespace morvik {

ReportCache::ReportCache(const Clock& clock, int maxEntries, qint64 ttlSeconds)
    : clock_(clock), maxEntries_(maxEntries), ttlSeconds_(ttlSeconds) {}

QString ReportCache::keyFor(const ReportRequest& request) {
    const QByteArray text = QByteArray::fromStdString(request.toMap().dump());
    return QString::fromLatin1(text.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<ReportResult> ReportCache::get(const QString& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    const QDateTime now = clock_.now();
    // The comparison is strict: with a ttl of 1800, an entry stored at 12:00:00 is still served at
    // 12:30:00.
    if (it->expiresAt < now) {
        remove(key);
        return std::nullopt;
    }
    it->lastAccess = now;
    return it->result;
}

void ReportCache::put(const QString& key, ReportResult result) {
    const QDateTime now = clock_.now();
    if (!entries_.contains(key)) order_.push_back(key);
    entries_.insert(key, Entry{std::move(result), now.addSecs(ttlSeconds_), now});
    evictOverflow();
}

void ReportCache::evictOverflow() {
    while (order_.size() > static_cast<std::size_t>(maxEntries_)) {
        // The first in map order among the earliest accessed.
        const auto lastAccess = [this](const QString& key) { return entries_.constFind(key)->lastAccess; };
        // Copied out of the vector, because remove erases from that vector while it is still
        // comparing against the key.
        const QString oldest = *std::min_element(order_.begin(), order_.end(), [&](const QString& a, const QString& b) {
            return lastAccess(a) < lastAccess(b);
        });
        remove(oldest);
    }
}

void ReportCache::remove(const QString& key) {
    entries_.remove(key);
    std::erase(order_, key);
}

} // namespace morvik
