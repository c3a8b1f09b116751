/*
 * Checks an in-memory JSON cache that limits its entries by count, by estimated size and by
 * lifetime. Every put estimates the value, replaces any earlier entry under that key and then
 * evicts the least recently used entries until both limits hold. A read refreshes an entry's place
 * in that order, drops it if it has expired and can insist on a shape. Each test builds its own
 * cache on a ManualClock, so expiry is tested to the millisecond without waiting.
 */
#include "app/core/cache/memory_cache.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace morvik {
namespace {

using std::chrono::seconds;

const QDateTime cacheStart(QDate(2024, 6, 3), QTime(9, 0));

QString keyNumber(int n) {
    return QStringLiteral("key%1").arg(n);
}

struct SizeCase {
    const char* name;
    Json value;
    qint64 estimate;

    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class MemoryCacheSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MemoryCacheSize, EstimatesTheValueOnPut) {
    const auto& c = GetParam();
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    cache.put(QStringLiteral("k"), c.value);
    EXPECT_EQ(cache.estimatedBytes(), c.estimate);
}

// Text costs two bytes per UTF-16 unit, keys included, and a null inside a container costs 8. A
// map starts at 64 and a list at 32; a number, a boolean or a lone null counts 64, while a lone
// text has no base cost. So {"ab": "xyz"} is 64 + 2 * 2 + 3 * 2 = 74.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryCacheSize,
    ::testing::Values(SizeCase{"map of one text", Json{{"ab", "xyz"}}, 64 + 4 + 6},
                      SizeCase{"list of a text and a null", Json::array({"ab", nullptr}), 32 + 4 + 8},
                      SizeCase{"map with a null value", Json{{"a", nullptr}}, 64 + 2 + 8},
                      SizeCase{"number", Json(12.5), 64}, SizeCase{"boolean", Json(true), 64},
                      SizeCase{"a null on its own is no text", Json(nullptr), 64},
                      SizeCase{"nested list of maps", Json::array({Json{{"id", "s1"}}, Json::object()}),
                               32 + (64 + 4 + 4) + 64},
                      // Characters are UTF-16 units: two Devanagari letters are two, an emoji is a pair.
                      SizeCase{"non-Latin text", Json("\u0935\u093f"), 4},
                      SizeCase{"text outside the basic plane", Json("\U0001F600"), 4}));

TEST(MemoryCacheTest, ReplacingAKeyCountsOnlyTheNewValue) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    cache.put(QStringLiteral("k"), Json("abcdef"));
    cache.put(QStringLiteral("k"), Json{{"ab", "xyz"}});
    EXPECT_EQ(cache.entryCount(), 1);
    // The 74 bytes are those of the map alone; with the 12 of "abcdef" still counted it would be
    // 86.
    EXPECT_EQ(cache.estimatedBytes(), 74);
    EXPECT_EQ(*cache.get(QStringLiteral("k")), (Json{{"ab", "xyz"}}));
    cache.remove(QStringLiteral("k"));
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.estimatedBytes(), 0);
}

TEST(MemoryCacheTest, TheEntryOverTheLimitEvictsTheLeastRecentlyUsed) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    for (int n = 0; n < MemoryCache::maxEntries; ++n)
        cache.put(keyNumber(n), Json(n));
    ASSERT_EQ(cache.entryCount(), 512) << "512 entries are allowed";

    // Reads protect key0 and key1 from the next evictions, key1's although its shape was not the one asked for.
    ASSERT_TRUE(cache.get(keyNumber(0)));
    ASSERT_FALSE(cache.get(keyNumber(1), CachedShape::map));
    // After the two reads key2 is the least recently used, followed by key3. Each of these puts
    // brings the count to 513 and pushes one of them out.
    cache.put(keyNumber(512), Json(512));
    cache.put(keyNumber(513), Json(513));

    EXPECT_EQ(cache.entryCount(), 512);
    EXPECT_FALSE(cache.get(keyNumber(2)));
    EXPECT_FALSE(cache.get(keyNumber(3)));
    for (const int kept : {0, 1, 4, 512, 513})
        EXPECT_TRUE(cache.get(keyNumber(kept))) << kept;
    EXPECT_EQ(cache.estimatedBytes(), 512 * 64);
}

TEST(MemoryCacheTest, AValueOverTheSizeLimitIsEvictedAtOnceWithEverythingOlder) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    // A character of plain ASCII text counts two bytes, so half as many characters reach the limit
    // exactly.
    const auto halfLimit = static_cast<std::size_t>(MemoryCache::maxEstimatedBytes / 2);

    // A value of exactly the limit fits on its own; the older entries make room for it.
    cache.put(QStringLiteral("older"), Json("a"));
    cache.put(QStringLiteral("atLimit"), Json(std::string(halfLimit, 'x')));
    EXPECT_EQ(cache.entryCount(), 1);
    EXPECT_TRUE(cache.get(QStringLiteral("atLimit")));
    EXPECT_EQ(cache.estimatedBytes(), MemoryCache::maxEstimatedBytes);

    // Two bytes more than the limit allows, so the older entry goes and the new one stays.
    cache.put(QStringLiteral("small"), Json("b"));
    EXPECT_FALSE(cache.get(QStringLiteral("atLimit")));
    EXPECT_TRUE(cache.get(QStringLiteral("small")));

    // One character more makes the value two bytes too large. Evicting small is not enough, so the
    // new value goes as well and the cache ends up empty.
    cache.put(QStringLiteral("overLimit"), Json(std::string(halfLimit + 1, 'y')));
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.estimatedBytes(), 0);
}

TEST(MemoryCacheTest, AnEntryLivesUntilTheInstantOfItsExpiry) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    cache.put(QStringLiteral("default"), Json("a"));
    cache.put(QStringLiteral("short"), Json("b"), seconds(30));

    // The last instant still counts: the entry is readable at 30,000 ms and gone at 30,001 ms.
    clock.advanceSeconds(30);
    EXPECT_TRUE(cache.get(QStringLiteral("short")));
    clock.advanceMs(1);
    EXPECT_FALSE(cache.get(QStringLiteral("short")));
    EXPECT_EQ(cache.entryCount(), 1) << "the expired entry is dropped when read";

    // Set from the start and not advanced, because the clock already stands at 30.001 s; the
    // default lifetime ends at 600 s.
    clock.set(cacheStart.addSecs(600));
    EXPECT_TRUE(cache.get(QStringLiteral("default")));
    clock.advanceMs(1);
    EXPECT_FALSE(cache.get(QStringLiteral("default")));
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.estimatedBytes(), 0);
}

TEST(MemoryCacheTest, ARewriteStartsANewLifetime) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    cache.put(QStringLiteral("k"), Json("a"));
    clock.advanceSeconds(500);
    cache.put(QStringLiteral("k"), Json("b"));
    // Now 1000 seconds after the first put, past the default 600, but only 500 after the second,
    // which is the one that counts.
    clock.advanceSeconds(500);
    EXPECT_EQ(*cache.get(QStringLiteral("k")), Json("b"));
}

TEST(MemoryCacheTest, CleanupCountsTheExpiredEntriesOnly) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    for (int n = 0; n < 3; ++n)
        cache.put(keyNumber(n), Json(n), seconds(10));
    cache.put(QStringLiteral("alive"), Json("a"));
    // Expires at the very instant of the cleanup and so still counts as alive. Only the three
    // entries of 10 seconds go, leaving two texts of one character, 2 bytes each.
    cache.put(QStringLiteral("atExpiry"), Json("b"), seconds(11));

    clock.advanceSeconds(11);
    EXPECT_EQ(cache.cleanup(), 3);
    EXPECT_EQ(cache.entryCount(), 2);
    EXPECT_EQ(cache.estimatedBytes(), 2 + 2);
    EXPECT_EQ(cache.cleanup(), 0);
}

struct ShapeCase {
    const char* name;
    Json value;
    bool isMap;
    bool isMapList;

    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class MemoryCacheShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MemoryCacheShape, GivesOnlyTheAskedShape) {
    const auto& c = GetParam();
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    cache.put(QStringLiteral("k"), c.value);
    // A read for the wrong shape gives null but leaves the entry in place, so the three reads can
    // follow one another on a single put.
    EXPECT_EQ(cache.get(QStringLiteral("k"), CachedShape::map) != nullptr, c.isMap);
    EXPECT_EQ(cache.get(QStringLiteral("k"), CachedShape::mapList) != nullptr, c.isMapList);
    EXPECT_EQ(*cache.get(QStringLiteral("k")), c.value) << "any shape reads the value";
}

// An empty list passes as a list of maps because nothing in it contradicts that, while a single
// number among the maps is enough to refuse the whole list.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryCacheShape,
                         ::testing::Values(ShapeCase{"map", Json{{"id", "a"}}, true, false},
                                           ShapeCase{"list of maps", Json::array({Json{{"id", "a"}}}), false, true},
                                           ShapeCase{"empty list", Json::array(), false, true},
                                           ShapeCase{"list with a number", Json::array({Json::object(), 1}), false,
                                                     false},
                                           ShapeCase{"text", Json("a"), false, false}));

TEST(MemoryCacheTest, ReadersShareTheStoredValue) {
    ManualClock clock(cacheStart);
    MemoryCache cache(clock);
    const auto value = std::make_shared<const Json>(Json::array({Json{{"id", "a"}}}));
    cache.put(QStringLiteral("k"), value);
    // Compares pointers, not contents: the cache hands out the object it was given without copying
    // it. The const type keeps one reader from changing what the others see.
    EXPECT_EQ(cache.get(QStringLiteral("k")), value);
}

} // namespace
} // namespace morvik
