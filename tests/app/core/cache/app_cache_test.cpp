/*
 * Checks a JSON cache with two layers: a memory cache with limited lifetimes, and text copies in a
 * preferences store that survive a restart. A write goes to memory and then to the store; a read
 * asks memory first, falls back to the saved copy and keeps what it decoded in memory. The fixture
 * owns a temporary folder, a manual clock and a file store, and the tests plant text in the store
 * directly to imitate old, broken or misshapen copies. The store is used only after initialize,
 * and its failures reach the caller although memory has already changed.
 */
#include "app/core/cache/app_cache.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/plugins/preferences_store.h"

#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace morvik {
namespace {

using std::chrono::seconds;

const QDateTime start(QDate(2024, 6, 3), QTime(9, 0));

QString key(const QString& moduleNamespace, const char* schoolId) {
    return CacheKeys::schoolScoped(moduleNamespace, QString::fromUtf8(schoolId));
}

class AppCacheTest : public ::testing::Test {
protected:
    QString storePath() const { return folder.filePath(QStringLiteral("preferences.json")); }

    // A cache over the test's preferences store, opened as at start-up.
    std::unique_ptr<AppCache> openCache(PreferencesStore& preferences) {
        // The opener captures the store by reference and hands out its address, so the store has
        // to outlive the cache.
        auto cache =
            std::make_unique<AppCache>(std::make_unique<MemoryCache>(clock),
                                       [&preferences]() -> FailureOr<PreferencesStore*> { return &preferences; });
        // Without this call the cache would work from memory alone and ignore the store.
        cache->initialize();
        return cache;
    }

    // The store file as it is now, opened by a store whose rewrites fail.
    std::unique_ptr<JsonFilePreferencesStore> reopenWithFailingWrites() const {
        // The second argument takes the place of the function that writes the file. Reading still
        // works, so the store starts with what the file holds.
        return std::make_unique<JsonFilePreferencesStore>(storePath(), [](const QString&, const QByteArray&) {
            return FailureOr<void>(GenericFailure(QStringLiteral("disk full")));
        });
    }

    // Plants raw text past the cache, so a copy can be broken or of the wrong shape. ASSERT_TRUE
    // needs a function returning void, and on failure it leaves this helper only, not the calling
    // test.
    void storeText(const QString& key, const char* text) { ASSERT_TRUE(store.setString(key, QString::fromUtf8(text))); }

    // The folder comes before the store because storePath() reads it while the store is being
    // constructed; members are initialised in the order of declaration and destroyed in reverse.
    testing::TemporaryFolder folder;
    ManualClock clock{start};
    JsonFilePreferencesStore store{storePath()};
    testing::ConsoleCapture console;
};

TEST_F(AppCacheTest, ClearAllEmptiesMemoryAndTheSavedCopiesOfEverySchoolOnly) {
    auto cache = openCache(store);
    ASSERT_TRUE(cache->cacheStudents(QStringLiteral("s1"), Json::array({Json{{"id", "a"}}})));
    ASSERT_TRUE(cache->cacheDashboard(QStringLiteral("s2"), Json{{"students", 3}}));
    cache->memory().put(QStringLiteral("transient"), Json{{"x", 1}});
    ASSERT_TRUE(store.setBool(QStringLiteral("remember_me"), true));
    // Begins with the same letters as the students namespace but goes on before the two colons.
    // Clearing by the bare prefix cache.students would delete it.
    storeText(QStringLiteral("cache.studentsLike::s1"), "{}");

    ASSERT_TRUE(cache->clearAll());
    EXPECT_EQ(cache->memory().entryCount(), 0);
    EXPECT_EQ(cache->memory().estimatedBytes(), 0);
    EXPECT_EQ(cache->students(QStringLiteral("s1")), nullptr);
    EXPECT_EQ(cache->dashboard(QStringLiteral("s2")), nullptr);
    EXPECT_FALSE(store.containsKey(key(CacheKeys::students, "s1")));
    EXPECT_EQ(store.getBool(QStringLiteral("remember_me")), true) << "only the module caches go";
    EXPECT_TRUE(store.containsKey(QStringLiteral("cache.studentsLike::s1"))) << "not a module namespace";
}

TEST_F(AppCacheTest, AWrittenValueIsReadBackAfterARestartAndThenFromMemory) {
    const QString dashboardKey = key(CacheKeys::dashboard, "s1");
    // The cache is a temporary that dies with this statement, so its memory is lost and the value
    // lives on only in the store.
    ASSERT_TRUE(openCache(store)->putJson(dashboardKey, Json{{"students", 240}, {"feesDue", 1500.5}}));
    // The text keeps students before feesDue, the order in which they were given and not the
    // alphabetical one.
    EXPECT_EQ(store.getString(dashboardKey), QStringLiteral("{\"students\":240,\"feesDue\":1500.5}"));

    JsonFilePreferencesStore reopened(storePath());
    auto cache = openCache(reopened);
    const auto decoded = cache->getJson(dashboardKey);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (Json{{"students", 240}, {"feesDue", 1500.5}}));

    // Once in memory, reads no longer decode the preference copy.
    ASSERT_TRUE(reopened.setString(dashboardKey, QStringLiteral("{\"students\":1}")));
    // Compares the two handles, not the JSON behind them: the second read gives the same object
    // and misses the changed text.
    EXPECT_EQ(cache->getJson(dashboardKey), decoded);
}

TEST_F(AppCacheTest, GetListKeepsTheMapsOfADecodedListInMemoryForTheDefaultLifetime) {
    const QString studentsKey = key(CacheKeys::students, "s1");
    // Only the object survives getList; the number and the text are dropped without failing the
    // whole list.
    storeText(studentsKey, R"([7, {"id": "st1", "name": "Asha"}, "text"])");
    auto cache = openCache(store);

    const auto list = cache->getList(studentsKey);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, Json::array({Json{{"id", "st1"}, {"name", "Asha"}}}));

    // With the saved copy gone, memory alone can answer. The default lifetime is 600 seconds and
    // includes its last instant: the list is readable at 600,000 ms and gone at 600,001 ms.
    ASSERT_TRUE(store.remove(studentsKey));
    clock.advanceSeconds(600);
    EXPECT_EQ(cache->getList(studentsKey), list);
    clock.advanceMs(1);
    EXPECT_FALSE(cache->getList(studentsKey));
}

TEST_F(AppCacheTest, AMemoryListOfAnotherShapeIsReplacedByThePreferenceCopy) {
    const QString teachersKey = key(CacheKeys::teachers, "s1");
    storeText(teachersKey, R"([{"id": "t1"}])");
    auto cache = openCache(store);
    // A list holding a text is no list of maps, so getList passes over it and reads the preference
    // copy. That copy then replaces the memory entry, which is why the last check finds the very
    // same object in memory.
    cache->memory().put(teachersKey, Json::array({"t1"}));

    const auto list = cache->getList(teachersKey);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, Json::array({Json{{"id", "t1"}}}));
    EXPECT_EQ(cache->memory().get(teachersKey), list);
}

// One saved copy that the cache must refuse. An empty store function plants nothing, and asList
// picks getList over getJson; PrintTo makes a failing test show the name and not the raw bytes of
// the struct.
struct AppCacheUnreadableCase {
    const char* name;
    std::function<FailureOr<void>(PreferencesStore&, const QString&)> store;
    bool asList;

    friend void PrintTo(const AppCacheUnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class AppCacheUnreadable : public AppCacheTest, public ::testing::WithParamInterface<AppCacheUnreadableCase> {};

TEST_P(AppCacheUnreadable, GivesNothingAndCachesNothing) {
    const auto& c = GetParam();
    const QString cacheKey = key(CacheKeys::attendance, "s1");
    // Calling an empty std::function throws, so the case without a copy has to skip this step.
    if (c.store) {
        ASSERT_TRUE(c.store(store, cacheKey));
    }
    auto cache = openCache(store);
    EXPECT_FALSE(c.asList ? cache->getList(cacheKey) : cache->getJson(cacheKey));
    EXPECT_EQ(cache->memory().entryCount(), 0);
    EXPECT_TRUE(c.store == nullptr || store.containsKey(cacheKey)) << "a bad copy is left for the integrity scan";
}

// Returns the result, unlike the fixture's storeText, so that the lambdas below can pass it on and
// the test body can assert it.
FailureOr<void> storeTextOf(PreferencesStore& store, const QString& key, const char* text) {
    return store.setString(key, QString::fromUtf8(text));
}

// Two kinds of refusal are mixed here: text that does not parse, and text that parses but has the
// wrong shape. "[{}]" is a good list of maps, yet asking for it as a map gives nothing. In the
// last case the key exists but holds a boolean.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppCacheUnreadable,
    ::testing::Values(
        AppCacheUnreadableCase{"no copy", nullptr, false},
        AppCacheUnreadableCase{"broken JSON", [](auto& s, const auto& k) { return storeTextOf(s, k, "{broken"); },
                               false},
        AppCacheUnreadableCase{"broken JSON list",
                               [](auto& s, const auto& k) { return storeTextOf(s, k, "[{\"id\":"); }, true},
        AppCacheUnreadableCase{"a list asked as a map",
                               [](auto& s, const auto& k) { return storeTextOf(s, k, "[{}]"); }, false},
        AppCacheUnreadableCase{"a map asked as a list", [](auto& s, const auto& k) { return storeTextOf(s, k, "{}"); },
                               true},
        AppCacheUnreadableCase{"a number", [](auto& s, const auto& k) { return storeTextOf(s, k, "5"); }, false},
        AppCacheUnreadableCase{"a preference that is no text",
                               [](auto& s, const auto& k) { return s.setBool(k, true); }, false}));

TEST_F(AppCacheTest, WithoutAPreferencesStoreTheCacheWorksFromMemoryAlone) {
    const QString dashboardKey = key(CacheKeys::dashboard, "s1");
    int opened = 0;
    // Two ways to be without a store: this cache is initialised but its opener fails, while the
    // next has a working opener and is never initialised.
    AppCache failing(std::make_unique<MemoryCache>(clock), [&opened]() -> FailureOr<PreferencesStore*> {
        ++opened;
        return GenericFailure(QStringLiteral("store locked"));
    });
    AppCache uninitialised(std::make_unique<MemoryCache>(clock),
                           [this]() -> FailureOr<PreferencesStore*> { return &store; });
    failing.initialize();
    EXPECT_EQ(console.matching(QStringLiteral("AppCache: preferences store unavailable")).size(), 1);
    failing.initialize();
    EXPECT_EQ(opened, 2) << "a failed opening is tried again";

    // Shows that neither cache touches the store: reads must give total 3 and never fromDisk, and
    // this text must be unchanged at the end, after both putJson and invalidate.
    storeText(dashboardKey, R"({"fromDisk": true})");
    for (AppCache* cache : {&failing, &uninitialised}) {
        ASSERT_TRUE(cache->putJson(dashboardKey, Json{{"total", 3}}));
        clock.set(start.addSecs(600));
        ASSERT_TRUE(cache->getJson(dashboardKey));
        EXPECT_EQ(*cache->getJson(dashboardKey), (Json{{"total", 3}}));
        clock.advanceMs(1);
        EXPECT_FALSE(cache->getJson(dashboardKey)) << "the preference copy is not read either";
        ASSERT_TRUE(cache->invalidate(dashboardKey));
        // Both caches share the clock, so the second pass has to begin at start again. Otherwise
        // its value would be stored at 600.001 s and would not yet have expired when the loop
        // checks just past 600 s.
        clock.set(start);
    }
    EXPECT_EQ(store.getString(dashboardKey), QStringLiteral("{\"fromDisk\": true}"));
}

TEST_F(AppCacheTest, ASecondInitializeAfterSuccessOpensNothing) {
    int opened = 0;
    AppCache cache(std::make_unique<MemoryCache>(clock), [&]() -> FailureOr<PreferencesStore*> {
        ++opened;
        return &store;
    });
    cache.initialize();
    // A successful opening is kept, in contrast to a failed one, so this call leaves the counter
    // at 1.
    cache.initialize();
    EXPECT_EQ(opened, 1);
}

struct UnencodableCase {
    const char* name;
    Json value;

    friend void PrintTo(const UnencodableCase& c, std::ostream* os) { *os << c.name; }
};

class AppCacheUnencodable : public AppCacheTest, public ::testing::WithParamInterface<UnencodableCase> {};

// Memory is written before the value is encoded, so a value without a text form stays readable
// from memory while the caller gets a failure. Nothing is saved, so a restart would not find it.
TEST_P(AppCacheUnencodable, IsReportedAfterTheMemoryCopyIsStored) {
    const QString settingsKey = key(CacheKeys::settings, "s1");
    auto cache = openCache(store);
    const auto stored = cache->putJson(settingsKey, GetParam().value);
    ASSERT_FALSE(stored);
    EXPECT_TRUE(stored.failure().message.startsWith(QStringLiteral("AppCache: the value of cache.settings::s1 cannot")))
        << stored.failure().message.toStdString();
    EXPECT_TRUE(cache->memory().get(settingsKey));
    EXPECT_FALSE(store.containsKey(settingsKey)) << "no copy that differs from the value";
}

// JSON has no notation for NaN or infinity, and its text must be valid Unicode. In the last case
// the byte C3 announces a two-byte character, but 28 is a plain bracket and no continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppCacheUnencodable,
    ::testing::Values(UnencodableCase{"not a number", Json{{"ratio", std::nan("")}}},
                      UnencodableCase{"infinity in a list",
                                      Json::array({Json{{"total", std::numeric_limits<double>::infinity()}}})},
                      UnencodableCase{"text that is not UTF-8", Json{{"name", std::string("\xC3\x28")}}}));

TEST_F(AppCacheTest, PutJsonAndInvalidateReportTheStoreFailureAfterChangingMemory) {
    const QString dashboardKey = key(CacheKeys::dashboard, "s1");
    // Declared before the cache, and so destroyed after it, because the cache keeps using this
    // store.
    const auto failingStore = reopenWithFailingWrites();
    auto cache = openCache(*failingStore);

    const auto put = cache->putJson(dashboardKey, Json{{"total", 1}});
    ASSERT_FALSE(put);
    EXPECT_EQ(put.failure().message, QStringLiteral("disk full"));
    // The write to disk failed, but the value can be read because memory was filled first.
    EXPECT_TRUE(cache->getJson(dashboardKey));

    const auto removed = cache->invalidate(dashboardKey);
    ASSERT_FALSE(removed);
    // Asks the memory cache itself; getJson could fall back to the store and hide whether the
    // memory entry was dropped.
    EXPECT_FALSE(cache->memory().get(dashboardKey));
}

// Written out as literals and not taken from CacheKeys, so the tests pin the names under which
// copies are saved. A module added to the invalidation is covered only once it is listed here too.
const char* const moduleNamespaces[] = {"cache.dashboard",  "cache.students", "cache.teachers",
                                        "cache.attendance", "cache.fees",     "cache.results",
                                        "cache.settings",   "cache.homework", "cache.messages"};

TEST_F(AppCacheTest, InvalidateModuleCachesDropsTheNineCopiesOfOneSchoolOnly) {
    for (const char* moduleNamespace : moduleNamespaces) {
        storeText(key(QString::fromUtf8(moduleNamespace), "s1"), "[]");
        storeText(key(QString::fromUtf8(moduleNamespace), "s2"), "[]");
    }
    // Has the form of a settings key, but a fixed name stands where the school id would be. It
    // belongs to no single school and has to survive.
    storeText(QStringLiteral("cache.settings::_school_profile"), "{}");
    auto cache = openCache(store);
    // Puts one of the copies in memory as well, so the test sees both layers being emptied.
    ASSERT_TRUE(cache->putJson(key(CacheKeys::students, "s1"), Json::array()));

    ASSERT_TRUE(cache->invalidateModuleCaches(QStringLiteral("s1")));
    EXPECT_FALSE(cache->memory().get(key(CacheKeys::students, "s1")));
    for (const char* moduleNamespace : moduleNamespaces) {
        EXPECT_FALSE(store.containsKey(key(QString::fromUtf8(moduleNamespace), "s1"))) << moduleNamespace;
        EXPECT_TRUE(store.containsKey(key(QString::fromUtf8(moduleNamespace), "s2"))) << moduleNamespace;
    }
    EXPECT_TRUE(store.containsKey(QStringLiteral("cache.settings::_school_profile")));
}

TEST_F(AppCacheTest, InvalidateModuleCachesGoesOnAfterAFailureAndReportsIt) {
    for (const char* moduleNamespace : moduleNamespaces)
        storeText(key(QString::fromUtf8(moduleNamespace), "s1"), "[]");
    // Opened after the nine copies were written, so it finds them in the file and each removal has
    // something to delete.
    const auto failingStore = reopenWithFailingWrites();
    auto cache = openCache(*failingStore);

    const auto result = cache->invalidateModuleCaches(QStringLiteral("s1"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().message, QStringLiteral("disk full"));
    for (const char* moduleNamespace : moduleNamespaces) {
        // The rewrites fail, yet the keys are gone from the store's own view of its contents. A
        // key still present would mean that the loop had stopped at the first failure.
        EXPECT_FALSE(failingStore->containsKey(key(QString::fromUtf8(moduleNamespace), "s1"))) << moduleNamespace;
    }
}

TEST_F(AppCacheTest, PrefetchWarmsTheSchoolsReadableCopiesForNineHundredSeconds) {
    storeText(key(CacheKeys::dashboard, "s1"), R"({"students": 240})");
    storeText(key(CacheKeys::students, "s1"), R"([{"id": "st1"}, 4])");
    // Of the copies planted here only dashboard, students and settings reach memory. This one does
    // not parse, the attendance copy is a bare number, the results copy adds no entry, and the
    // last one belongs to another school.
    storeText(key(CacheKeys::teachers, "s1"), "{broken");
    storeText(key(CacheKeys::attendance, "s1"), "5");
    storeText(key(CacheKeys::settings, "s1"), R"({"name": "Greenwood"})");
    storeText(key(CacheKeys::results, "s1"), "[]");
    storeText(key(CacheKeys::students, "s2"), "[]");
    auto cache = openCache(store);
    // An older value under a key that also has a saved copy. The prefetch overwrites it, so 240 is
    // read afterwards and the key still counts once.
    cache->memory().put(key(CacheKeys::dashboard, "s1"), Json{{"students", 1}});

    cache->prefetchSchool(QStringLiteral("s1"));
    MemoryCache& memory = cache->memory();
    EXPECT_EQ(memory.entryCount(), 3);
    // Prefetched entries outlive the default 600 seconds; at exactly 900 they are still readable,
    // and one millisecond later cleanup removes all three.
    clock.advanceSeconds(900);
    ASSERT_TRUE(memory.get(key(CacheKeys::dashboard, "s1")));
    EXPECT_EQ(*memory.get(key(CacheKeys::dashboard, "s1")), (Json{{"students", 240}})) << "the copy replaces memory";
    ASSERT_TRUE(memory.get(key(CacheKeys::students, "s1")));
    EXPECT_EQ(*memory.get(key(CacheKeys::students, "s1")), Json::array({Json{{"id", "st1"}}}));
    EXPECT_TRUE(memory.get(key(CacheKeys::settings, "s1")));
    clock.advanceMs(1);
    EXPECT_EQ(memory.cleanup(), 3);
}

TEST_F(AppCacheTest, PrefetchOfASchoolWithoutCopiesChangesNothing) {
    auto cache = openCache(store);
    // There is no saved copy to replace this entry, and its shape, a list of text and not of maps,
    // is no reason to drop it either.
    cache->memory().put(key(CacheKeys::students, "s1"), Json::array({"kept"}));
    cache->prefetchSchool(QStringLiteral("s1"));
    EXPECT_EQ(cache->memory().entryCount(), 1);
    EXPECT_EQ(*cache->memory().get(key(CacheKeys::students, "s1")), Json::array({"kept"}));
    EXPECT_TRUE(store.keys().isEmpty()) << "a prefetch writes no preference";
}

// Pairs a named write method with its read method. The preference key is spelled out in full, so a
// case fails if the two agree with each other but use a different key.
struct ShortcutCase {
    const char* name;
    const char* preferenceKey;
    Json value;
    std::function<FailureOr<void>(AppCache&, Json)> write;
    std::function<CachedJson(AppCache&)> read;

    friend void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }
};

class AppCacheShortcut : public AppCacheTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(AppCacheShortcut, WritesAndReadsTheSchoolScopedKey) {
    const auto& c = GetParam();
    // The temporary cache lives until the end of this statement, long enough for the write through
    // the reference.
    ASSERT_TRUE(c.write(*openCache(store), c.value));
    EXPECT_EQ(store.getString(QString::fromUtf8(c.preferenceKey)), fromStd(c.value.dump()));

    // A new cache starts with empty memory, so the read below has to decode the saved text.
    auto restarted = openCache(store);
    const auto read = c.read(*restarted);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.value);
}

// These have static storage duration, so the lambdas below can use s1 without capturing it.
const Json someMaps = Json::array({Json{{"id", "a"}}, Json{{"id", "b"}}});
const Json someMap = Json{{"total", 3}};
const QString s1 = QStringLiteral("s1");

INSTANTIATE_TEST_SUITE_P(Cases, AppCacheShortcut,
                         ::testing::Values(ShortcutCase{"students", "cache.students::s1", someMaps,
                                                        [](AppCache& c, Json v) { return c.cacheStudents(s1, v); },
                                                        [](AppCache& c) { return c.students(s1); }},
                                           ShortcutCase{"teachers", "cache.teachers::s1", someMaps,
                                                        [](AppCache& c, Json v) { return c.cacheTeachers(s1, v); },
                                                        [](AppCache& c) { return c.teachers(s1); }},
                                           ShortcutCase{"attendance", "cache.attendance::s1", someMaps,
                                                        [](AppCache& c, Json v) { return c.cacheAttendance(s1, v); },
                                                        [](AppCache& c) { return c.attendance(s1); }},
                                           ShortcutCase{"dashboard", "cache.dashboard::s1", someMap,
                                                        [](AppCache& c, Json v) { return c.cacheDashboard(s1, v); },
                                                        [](AppCache& c) { return c.dashboard(s1); }},
                                           ShortcutCase{"school profile", "cache.settings::_school_profile", someMap,
                                                        [](AppCache& c, Json v) {
                                                            // The profile is saved under this fixed name in
                                                            // place of a school id, and settings() takes no
                                                            // argument because it reads that one key.
                                                            return c.cacheSettings(QStringLiteral("_school_profile"),
                                                                                   v);
                                                        },
                                                        [](AppCache& c) { return c.settings(); }}));

} // namespace
} // namespace morvik
