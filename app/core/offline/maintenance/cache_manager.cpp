/*
 * Sends cleanup and memory access to the attached cache, or to the manager's own memory while none
 * is attached.
 */
#include "app/core/offline/maintenance/cache_manager.h"

#include "app/core/cache/app_cache.h"
#include "app/core/enterprise/enterprise_logger.h"

namespace morvik {

CacheManager::CacheManager(const Clock& clock) : ownMemory_(clock) {}

// Entries already in the manager's own memory are not carried over, and references taken from
// memory() earlier still point there.
void CacheManager::attachAppCache(AppCache& cache) {
    attached_ = &cache;
}

int CacheManager::cleanup() {
    const int evicted = attached_ ? attached_->cleanup() : ownMemory_.cleanup();
    EnterpriseLogger::debug(QStringLiteral("cache cleanup"), QStringLiteral("cache"), Json{{"evicted", evicted}});
    return evicted;
}

MemoryCache& CacheManager::memory() {
    return attached_ ? attached_->memory() : ownMemory_;
}

} // namespace morvik
