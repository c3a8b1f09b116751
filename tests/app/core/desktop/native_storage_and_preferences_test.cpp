/*
 * Checks the two layers that keep desktop settings in one preferences store, each under a key
 * prefix of its own. Values are written through one layer and read through another, which shows
 * both the prefix and the handling of text in the wrong form. Storage and preferences alike give
 * nothing or their defaults until initialize() has run, whatever the store holds. Shortcut
 * overrides join the two layers: they are read from the preferences first and from native storage
 * if the preference is absent.
 */
#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/native_storage_provider.h"

#include "desktop_test_support.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using testing::DesktopStorage;
using testing::TemporaryFolder;

TEST(NativeStorageProvider, KeepsItsValuesUnderItsPrefix) {
    TemporaryFolder root;
    DesktopStorage desktop(root.path());

    ASSERT_TRUE(desktop.storage.setString("reporting.history.v1", "[1]"));
    // Reading the store with the full key shows the prefix, which callers of the provider leave
    // out.
    EXPECT_EQ(desktop.store->getString("native_storage.reporting.history.v1"), "[1]");
    EXPECT_EQ(desktop.storage.getString("reporting.history.v1"), "[1]");
    EXPECT_EQ(desktop.storage.getString("absent"), std::nullopt);

    ASSERT_TRUE(desktop.storage.setJson("workspace.layout", Json{{"profile", "teacher"}}));
    // The JSON is stored as compact text, without spaces, and this comparison is exact.
    EXPECT_EQ(desktop.store->getString("native_storage.workspace.layout"), R"({"profile":"teacher"})");
}

struct JsonCase {
    const char* name;
    const char* stored;
    // Empty when the stored text is not a JSON object; valid JSON of another kind, such as a list,
    // reads the same as broken text.
    std::optional<Json> read;

    friend void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }
};

class NativeStorageJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(NativeStorageJson, ReadsOnlyObjects) {
    TemporaryFolder root;
    DesktopStorage desktop(root.path());
    // setString() takes text of any form; it is getJson() that rejects what is not an object.
    ASSERT_TRUE(desktop.storage.setString("dock.widgets", GetParam().stored));
    EXPECT_EQ(desktop.storage.getJson("dock.widgets"), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeStorageJson,
                         ::testing::Values(JsonCase{"an array", "[1, 2]", std::nullopt},
                                           JsonCase{"invalid JSON", "{\"items\": [", std::nullopt},
                                           JsonCase{"an object with one entry", R"({"a": 1})", Json{{"a", 1}}}));

TEST(NativeStorageProvider, WithoutAStoreReadsNothingAndIgnoresWrites) {
    TemporaryFolder root;
    auto paths = testing::resolverInside(root.path());
    JsonFilePreferencesStore store(root.filePath("preferences.json"));
    // Written past the provider, with the prefix spelled out, so that there is a value it could
    // find if it looked.
    ASSERT_TRUE(store.setString("native_storage.backup.index", "{}"));

    NativeStorageProvider beforeInitialize(*paths, &store);
    EXPECT_EQ(beforeInitialize.getString("backup.index"), std::nullopt);
    // Reports success although nothing is written: the store still holds "{}" afterwards. A true
    // result is therefore no proof that the value was kept.
    EXPECT_TRUE(beforeInitialize.setString("backup.index", "changed"));
    EXPECT_EQ(store.getString("native_storage.backup.index"), "{}");

    // A null store is accepted, and even after initialize() reads give nothing and writes are
    // dropped with success.
    NativeStorageProvider unopened(*paths, nullptr);
    unopened.initialize();
    EXPECT_TRUE(paths->isInitialized()) << "initialising storage resolves the folders";
    EXPECT_EQ(unopened.getJson("backup.index"), std::nullopt);
    EXPECT_TRUE(unopened.setString("backup.index", "changed"));
}

TEST(DesktopPreferences, KeepsItsValuesUnderItsPrefix) {
    TemporaryFolder root;
    DesktopStorage desktop(root.path());
    EXPECT_FALSE(desktop.preferences.launchOnLogin());
    // Called without an argument, the setter turns the preference on.
    ASSERT_TRUE(desktop.preferences.setLaunchOnLogin());
    EXPECT_EQ(desktop.store->getBool("desktop.prefs.startup.launchOnLogin"), true);
    EXPECT_TRUE(desktop.preferences.launchOnLogin());

    ASSERT_TRUE(desktop.store->setBool("desktop.prefs.notifications.sync", false));
    // Goes to the store directly, as the point is to put text where a boolean belongs.
    ASSERT_TRUE(desktop.store->setString("desktop.prefs.window.closeToTray", "yes"));
    EXPECT_FALSE(desktop.preferences.syncNotifications());
    EXPECT_FALSE(desktop.preferences.closeToTray()) << "a value of another type reads as the default";
}

TEST(DesktopPreferences, ReadersGiveTheirDefaultsBeforeInitialize) {
    TemporaryFolder root;
    DesktopStorage desktop(root.path());
    // Every preference stored opposite to its default: a preferences object not yet initialised ignores them.
    for (const auto& [key, value] :
         {std::pair{"startup.launchOnLogin", true}, std::pair{"startup.restoreSession", false},
          std::pair{"window.closeToTray", true}, std::pair{"notifications.enabled", false},
          std::pair{"notifications.reminders", false}, std::pair{"notifications.backup", false},
          std::pair{"notifications.sync", false}})
        ASSERT_TRUE(desktop.preferences.setBool(key, value));
    ASSERT_TRUE(desktop.store->setString("desktop.prefs.shortcuts.overrides", R"({"find": "Ctrl+K"})"));

    // Shares storage and store with the object that wrote the values, but initialize() is not
    // called on it. A reader that looked at the store would return the opposite of what is
    // expected below.
    const DesktopPreferences fresh(desktop.storage, desktop.store.get());
    EXPECT_TRUE(fresh.restoreSession());
    EXPECT_FALSE(fresh.launchOnLogin());
    EXPECT_FALSE(fresh.closeToTray());
    EXPECT_TRUE(fresh.notificationsEnabled());
    EXPECT_TRUE(fresh.reminderNotifications());
    EXPECT_TRUE(fresh.backupNotifications());
    EXPECT_TRUE(fresh.syncNotifications());
    EXPECT_TRUE(fresh.shortcutOverrides().empty());
}

struct OverridesCase {
    const char* name;
    // Left empty, the key is not written at all, which differs from a stored text that cannot be
    // read: only absence opens the way to the fallback.
    std::optional<QString> preference;
    std::optional<QString> nativeFallback;
    ShortcutOverrides expected;

    friend void PrintTo(const OverridesCase& c, std::ostream* os) { *os << c.name; }
};

class ShortcutOverridesRead : public ::testing::TestWithParam<OverridesCase> {};

TEST_P(ShortcutOverridesRead, ReadsThePreferenceElseTheStoredFallback) {
    const auto& c = GetParam();
    TemporaryFolder root;
    DesktopStorage desktop(root.path());
    if (c.preference) {
        ASSERT_TRUE(desktop.store->setString("desktop.prefs.shortcuts.overrides", *c.preference));
    }
    // The fallback goes through native storage and so lies under a different prefix from the
    // preference, which lets both exist side by side.
    if (c.nativeFallback) {
        ASSERT_TRUE(desktop.storage.setString("shortcuts.overrides", *c.nativeFallback));
    }
    EXPECT_EQ(desktop.preferences.shortcutOverrides(), c.expected);
}

// With both present, "Ctrl+G" from the preference is returned and "F3" is ignored. A preference
// holding a list gives an empty result, not "F3". Numbers become text: 7 reads as "7" and 1.5 as
// "1.5".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutOverridesRead,
    ::testing::Values(
        OverridesCase{"none anywhere", std::nullopt, std::nullopt, {}},
        OverridesCase{"the preference, in its order",
                      R"({"save": "Ctrl+Alt+S", "command_palette": "Ctrl+K"})",
                      std::nullopt,
                      {{"save", "Ctrl+Alt+S"}, {"command_palette", "Ctrl+K"}}},
        OverridesCase{
            "the fallback when the preference is absent", std::nullopt, R"({"find": "F3"})", {{"find", "F3"}}},
        OverridesCase{"the preference wins over the fallback",
                      R"({"find": "Ctrl+G"})",
                      R"({"find": "F3"})",
                      {{"find", "Ctrl+G"}}},
        OverridesCase{"a present but broken preference hides the fallback", "[\"F3\"]", R"({"find": "F3"})", {}},
        OverridesCase{"a number value as its decimal text",
                      R"({"find": 7, "save": 1.5})",
                      std::nullopt,
                      {{"find", "7"}, {"save", "1.5"}}},
        OverridesCase{"invalid JSON", "{\"find\": ", std::nullopt, {}}));

} // namespace
} // namespace morvik
