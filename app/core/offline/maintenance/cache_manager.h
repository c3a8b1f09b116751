#pragma once

#include "app/core/cache/memory_cache.h"
#include "morvik/platform/clock.h"

namespace morvik {

class AppCache;

// The maintenance job's hold on the cache: the offline stack's two-level cache once it is attached,
// else a memory cache of its own.
class CacheManager {
public:
    explicit CacheManager(const Clock& clock = Clock::system());

    // From now on the manager works on this cache and its memory; the cache must outlive the manager's use.
    void attachAppCache(AppCache& cache);
    // Drops the expired entries and gives their count.
    int cleanup();
    MemoryCache& memory();

private:
    AppCache* attached_ = nullptr;
    MemoryCache ownMemory_;
};

} // namespace morvik
