/*
 * Checks that cleanup evicts expired entries from the memory cache the manager currently serves:
 * its own at first, the attached AppCache's afterwards. Each test fills a cache, moves the manual
 * clock past the entries' lifetime and compares the returned count, what is left and the logged
 * number.
 */
#include "app/core/offline/maintenance/cache_manager.h"

#include "app/core/cache/app_cache.h"
#include "app/core/enterprise/enterprise_logger.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class CacheManagerTest : public ::testing::Test {
protected:
    CacheManagerTest() { EnterpriseLogger::resetForTesting(clock, AppEnvironment::development); }
    ~CacheManagerTest() override { EnterpriseLogger::resetForTesting(); }

    // Puts entries that outlive their 600 s by the time the clock has moved on.
    static void fillExpiring(MemoryCache& memory, int count) {
        // The index makes each key different, so count calls leave count entries and none replaces
        // another.
        for (int index = 0; index < count; ++index)
            memory.put(QStringLiteral("key%1").arg(index), Json{{"n", index}});
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
};

TEST_F(CacheManagerTest, WithoutAnAttachedCacheItCleansItsOwnMemory) {
    CacheManager manager(clock);
    fillExpiring(manager.memory(), 2);
    clock.advanceSeconds(601);

    EXPECT_EQ(manager.cleanup(), 2);
    EXPECT_EQ(manager.memory().entryCount(), 0);
    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, QStringLiteral("cache cleanup"));
    EXPECT_EQ(entries[0].category, QStringLiteral("cache"));
    EXPECT_EQ(entries[0].data, (Json{{"evicted", 2}}));
}

TEST_F(CacheManagerTest, AnAttachedCacheIsCleanedAndItsMemoryServed) {
    CacheManager manager(clock);
    // One entry here against three in the attached cache, so the result tells which was cleaned:
    // 3, not 1 or 4.
    fillExpiring(manager.memory(), 1);
    AppCache cache(std::make_unique<MemoryCache>(clock),
                   []() -> FailureOr<PreferencesStore*> { return GenericFailure(QStringLiteral("memory only")); });
    fillExpiring(cache.memory(), 3);

    manager.attachAppCache(cache);
    clock.advanceSeconds(601);

    // Compares addresses: the manager must hand out the attached memory itself, not a copy.
    EXPECT_EQ(&manager.memory(), &cache.memory());
    EXPECT_EQ(manager.cleanup(), 3);
    EXPECT_EQ(cache.memory().entryCount(), 0);
    EXPECT_EQ(EnterpriseLogger::entries().back().data, (Json{{"evicted", 3}}));
}

} // namespace
} // namespace morvik
