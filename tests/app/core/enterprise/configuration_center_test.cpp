/*
 * Checks how stored JSON text changes the configuration: log level, theme, active storage backend,
 * feature flags and display switches. The fixture joins a configuration, a backend registry and a
 * preferences file to one center; a test stores text, calls load() and reads the effects from all
 * three objects. Values that are missing or of the wrong type leave the defaults in place, and so
 * does a preferences store that cannot be opened.
 */
#include "app/core/enterprise/configuration_center.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_config.h"
#include "app/core/enterprise/storage_adapter_registry.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

struct CenterCase {
    const char* name;
    const char* stored; // null: no preference at all
    const char* logLevel;
    const char* themeMode;
    StorageBackendKind activeKind;
    bool backgroundJobs;
    bool diagnostics;

    friend void PrintTo(const CenterCase& c, std::ostream* out) { *out << c.name; }
};

class ConfigurationCenterTest : public ::testing::Test {
protected:
    // Runs once the members below are built, so the placeholder backends are registered before a
    // test calls load() and a backend is chosen by name.
    ConfigurationCenterTest() { storage.registerFuturePlaceholders(); }

    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    EnterpriseConfig config;
    StorageAdapterRegistry storage;
    // Comes last because it is given config and storage and its callback points at preferences:
    // all three are built before it and destroyed after it.
    ConfigurationCenter center{config, storage, [this]() -> FailureOr<PreferencesStore*> { return &preferences; }};
};

// Adds parameters to the shared fixture, which leaves ConfigurationCenterTest itself usable for
// plain TEST_F tests.
class ConfigurationCenterLoad : public ConfigurationCenterTest, public ::testing::WithParamInterface<CenterCase> {};

TEST_P(ConfigurationCenterLoad, AppliesWhatTheStoredObjectHolds) {
    const auto& c = GetParam();
    // A null pointer skips the write, so load() meets a key that does not exist, not an empty
    // text.
    if (c.stored) {
        ASSERT_TRUE(preferences.setString(QString::fromLatin1(ConfigurationCenter::preferenceKey),
                                          QString::fromUtf8(c.stored)));
    }

    center.load();

    EXPECT_EQ(center.logLevel(), QString::fromLatin1(c.logLevel));
    EXPECT_EQ(center.preferredThemeMode(), QString::fromLatin1(c.themeMode));
    EXPECT_EQ(storage.activeKind(), c.activeKind);
    EXPECT_EQ(config.flag(QStringLiteral("background_jobs")), c.backgroundJobs);
    EXPECT_EQ(config.flag(QStringLiteral("diagnostics")), c.diagnostics);
}

// The backend rows show how far load() gets. With "hive" the log level becomes "warning", but the
// backend fails and background_jobs stays true, so the flags are not reached. With "floppy" the
// name is unknown, the backend step is passed over and background_jobs does become false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationCenterLoad,
    ::testing::Values(
        CenterCase{"nothing stored keeps the defaults", nullptr, "info", "system", StorageBackendKind::memory, true,
                   true},
        CenterCase{"undecodable text keeps the defaults", R"({"logLevel": "debug")", "info", "system",
                   StorageBackendKind::memory, true, true},
        CenterCase{"a list is no configuration", R"([{"logLevel": "debug"}])", "info", "system",
                   StorageBackendKind::memory, true, true},
        CenterCase{"texts are taken, missing ones stay", R"({"logLevel": "debug"})", "debug", "system",
                   StorageBackendKind::memory, true, true},
        CenterCase{
            "jsonFile becomes active and the flags apply",
            R"({"preferredThemeMode": "dark", "storageBackend": "jsonFile", "featureFlags": {"background_jobs": false}})",
            "info", "dark", StorageBackendKind::jsonFile, false, true},
        CenterCase{"a backend that fails leaves memory active and the flags unapplied",
                   R"({"logLevel": "warning", "storageBackend": "hive", "featureFlags": {"background_jobs": false}})",
                   "warning", "system", StorageBackendKind::memory, true, true},
        CenterCase{"an unknown backend name is passed over",
                   R"({"storageBackend": "floppy", "featureFlags": {"background_jobs": false}})", "info", "system",
                   StorageBackendKind::memory, false, true},
        CenterCase{"only boolean flags apply", R"({"featureFlags": {"background_jobs": false, "diagnostics": 1}})",
                   "info", "system", StorageBackendKind::memory, false, true},
        CenterCase{"flags that are not an object are passed over", R"({"featureFlags": ["background_jobs"]})", "info",
                   "system", StorageBackendKind::memory, true, true}));

TEST_F(ConfigurationCenterTest, ReadsTheDisplaySwitchesOnlyWhenTheyAreBooleans) {
    ASSERT_TRUE(preferences.setString(QString::fromLatin1(ConfigurationCenter::preferenceKey),
                                      QStringLiteral(R"({"denseUi": true, "animationsEnabled": "no"})")));
    center.load();

    EXPECT_EQ(center.denseUi(), true);
    // Text in place of a boolean gives no value at all, which callers can tell apart from a stored
    // false.
    EXPECT_EQ(center.animationsEnabled(), std::nullopt);
}

TEST(ConfigurationCenterWithoutStore, APreferencesStoreThatCannotOpenKeepsTheDefaults) {
    EnterpriseConfig config;
    StorageAdapterRegistry storage;
    // The callback returns a failure in place of a store. load() has no result to check, so
    // keeping the defaults is what can be observed.
    ConfigurationCenter center{
        config, storage, []() -> FailureOr<PreferencesStore*> { return GenericFailure(QStringLiteral("locked")); }};
    center.load();

    EXPECT_EQ(center.logLevel(), QStringLiteral("info"));
    EXPECT_TRUE(config.flag(QStringLiteral("background_jobs")));
}

} // namespace
} // namespace morvik
