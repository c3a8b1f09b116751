#pragma once

#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

namespace morvik {

// A cached value is shared, never copied: readers get the very value that was put, and nobody can
// change it behind the cache's back.
using CachedJson = std::shared_ptr<const Json>;

// The shape a reader asks for; a stored value of another shape reads as nothing.
enum class CachedShape {
    any,
    map,     // a JSON object
    mapList, // a JSON array whose every element is an object
};

// The first cache level: values in memory with a lifetime, at most 512 entries and about 32 MiB
// (estimated, not measured), the least recently used going first when a limit is passed.
class MemoryCache {
public:
    static constexpr std::chrono::milliseconds defaultTtl = std::chrono::seconds(600);
    static constexpr int maxEntries = 512;
    static constexpr qint64 maxEstimatedBytes = 32LL * 1024 * 1024;

    explicit MemoryCache(const Clock& clock = Clock::system());
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    // The value under the key when it is alive and of the asked shape, else nothing. A hit of any
    // shape counts as a use; an expired entry is dropped.
    CachedJson get(const QString& key, CachedShape shape = CachedShape::any);

    // Stores the value for `ttl` (600 s when not given), replacing what the key held, then evicts.
    void put(const QString& key, CachedJson value, std::optional<std::chrono::milliseconds> ttl = std::nullopt);
    void put(const QString& key, Json value, std::optional<std::chrono::milliseconds> ttl = std::nullopt);

    void remove(const QString& key);
    // Drops every entry.
    void clear();

    // Drops the expired entries, evicts down to the limits and gives the number of expired entries.
    int cleanup();

    int entryCount() const { return static_cast<int>(entries_.size()); }
    qint64 estimatedBytes() const { return estimatedBytes_; }

private:
    struct Entry {
        CachedJson value;
        qint64 expiresAtMs = 0;
        qint64 estimatedBytes = 0;
        std::list<QString>::iterator recency;
    };

    void touch(Entry& entry);
    void evictIfNeeded();
    void eraseEntry(std::unordered_map<QString, Entry>::iterator it);
    static qint64 estimateSize(const Json& value);
    static qint64 estimateNestedSize(const Json& value);

    const Clock* clock_;
    std::unordered_map<QString, Entry> entries_;
    std::list<QString> recency_; // least recently used first
    qint64 estimatedBytes_ = 0;
};

} // namespace morvik
