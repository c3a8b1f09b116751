/*
 * Starts the whole enterprise platform over a temporary preferences file and checks what
 * bootstrap.ensureInitialized leaves behind in its services. A PlatformRun stands for one program
 * run, so two of them on the same file model a restart. Control goes from ensureInitialized
 * through metrics, storage, configuration, notifications, plugins and devices to a single
 * "enterprise platform ready" log entry, which the tests read back from the static
 * EnterpriseLogger. A failure on the way is returned, and then that entry and the ready mark are
 * both absent.
 */
#include "app/core/enterprise/enterprise_platform.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/logging/app_log.h"
#include "app/core/enterprise/enterprise_logger.h"

#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The preferences file of one run, opened before the services that read it.
struct RunPreferences {
    explicit RunPreferences(const QString& file) : preferences(file) {}
    JsonFilePreferencesStore preferences;
};

// One run of the program: the enterprise platform over the preferences file of a data folder.
struct PlatformRun : RunPreferences, EnterprisePlatform {
    // Bases are constructed in the order of the base list and destroyed in reverse, so preferences
    // is open before the platform is built and outlives it. The opener lends a pointer to that
    // member; the run keeps ownership.
    PlatformRun(const QString& preferencesFile, const Clock& clock)
        : RunPreferences(preferencesFile),
          EnterprisePlatform([this]() -> FailureOr<PreferencesStore*> { return &preferences; }, clock) {}
};

class EnterprisePlatformBootstrapTest : public ::testing::Test {
protected:
    EnterprisePlatformBootstrapTest() {
        EnterpriseLogger::resetForTesting(clock, AppEnvironment::development);
        AppLog::setEnvironmentForTesting(AppEnvironment::development);
    }
    // The loggers are static, so without this reset their entries, clock and environment would
    // carry over into later tests.
    ~EnterprisePlatformBootstrapTest() override {
        EnterpriseLogger::resetForTesting();
        AppLog::resetEnvironmentForTesting();
    }

    QString preferencesFile() const { return folder.filePath(QStringLiteral("preferences.json")); }
    // Picks the ready entries out of the log by their exact message; the number found tells how
    // often a start was completed.
    std::vector<EnterpriseLogEntry> readyEvents() const {
        std::vector<EnterpriseLogEntry> events;
        for (const auto& entry : EnterpriseLogger::entries())
            if (entry.message == u"enterprise platform ready") events.push_back(entry);
        return events;
    }

    testing::TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    testing::ConsoleCapture console;
};

TEST_F(EnterprisePlatformBootstrapTest, AFirstStartBringsEveryServiceUpOnce) {
    PlatformRun run(preferencesFile(), clock);
    // The metrics count from the construction of the run, so the 40 ms passed here show up in both
    // "from_start" durations below.
    clock.advanceMs(40);

    ASSERT_TRUE(run.bootstrap.ensureInitialized(QStringLiteral("linux")));
    ASSERT_TRUE(run.bootstrap.ensureInitialized(QStringLiteral("linux")));

    EXPECT_TRUE(run.bootstrap.isStarted());
    EXPECT_EQ(run.metrics.durationMs(QStringLiteral("enterprise_platform_start_from_start")), 40);
    EXPECT_EQ(run.metrics.durationMs(QStringLiteral("enterprise_platform_ready_from_start")), 40);
    // A delta exists only from the second mark of a name on. Its absence shows that the repeated
    // ensureInitialized did not mark the start again.
    EXPECT_EQ(run.metrics.durationMs(QStringLiteral("enterprise_platform_start_delta")), std::nullopt);
    // The "not implemented" failure comes from a registered placeholder, so it proves that the
    // bootstrap registered the placeholders.
    EXPECT_EQ(run.storage.select(StorageBackendKind::cloud).failure().message,
              QStringLiteral("Storage backend \"cloud\" not implemented yet"));
    EXPECT_EQ(run.notifications.channels().size(), 6u);
    ASSERT_NE(run.plugins.plugin(QStringLiteral("stub.transport")), nullptr);
    const auto device = run.devices.currentDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->platform, QStringLiteral("linux"));

    const auto ready = readyEvents();
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].category, QStringLiteral("startup"));
    EXPECT_EQ(ready[0].data, (Json{{"version", "3.0.0"}, {"storage", "memory"}}));
    EXPECT_EQ(console.matching(QStringLiteral("[Morvik][INFO][startup] enterprise platform ready")),
              QStringList{
                  QStringLiteral("[Morvik][INFO][startup] enterprise platform ready | version=3.0.0 storage=memory")});
}

TEST_F(EnterprisePlatformBootstrapTest, ASecondStartOnTheSameDataFolderKeepsTheDeviceAndMovesItsLastSeenTime) {
    DeviceRecord first;
    {
        // The inner scope ends the first run before the second opens the same file. The record is
        // copied out because the run's own services die with it.
        PlatformRun run(preferencesFile(), clock);
        ASSERT_TRUE(run.bootstrap.ensureInitialized(QStringLiteral("linux")));
        first = *run.devices.currentDevice();
    }
    clock.advanceSeconds(3600);
    PlatformRun again(preferencesFile(), clock);
    ASSERT_TRUE(again.bootstrap.ensureInitialized(QStringLiteral("windows")));

    const auto second = again.devices.currentDevice();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->deviceId, first.deviceId);
    EXPECT_EQ(second->registeredAt, first.registeredAt);
    // The second start passes "windows", but the stored record keeps the label of its first
    // registration.
    EXPECT_EQ(second->platform, QStringLiteral("linux"));
    EXPECT_EQ(second->lastSeenAt, first.lastSeenAt.addSecs(3600));
}

TEST_F(EnterprisePlatformBootstrapTest, TheStoredConfigurationChoosesTheStorageTheReadyEventNames) {
    PlatformRun run(preferencesFile(), clock);
    // The configuration has to be stored before ensureInitialized, which reads it to select the
    // backend; otherwise storage would stay at "memory", as in the first test.
    ASSERT_TRUE(run.preferences.setString(QString::fromLatin1(ConfigurationCenter::preferenceKey),
                                          QStringLiteral(R"({"storageBackend": "jsonFile"})")));

    ASSERT_TRUE(run.bootstrap.ensureInitialized(QStringLiteral("linux")));

    EXPECT_EQ(run.storage.activeKind(), StorageBackendKind::jsonFile);
    ASSERT_EQ(readyEvents().size(), 1u);
    EXPECT_EQ(readyEvents()[0].data.at("storage"), "jsonFile");
}

TEST_F(EnterprisePlatformBootstrapTest, APreferencesStoreThatCannotOpenEndsTheStartUnstarted) {
    PlatformRun run(preferencesFile(), clock);
    const PreferencesOpener locked = []() -> FailureOr<PreferencesStore*> {
        return GenericFailure(QStringLiteral("preferences locked"));
    };
    DeviceRegistry devices(locked, clock);
    // This second bootstrap borrows the services of run and swaps in a device registry whose
    // opener fails. run.bootstrap itself is not started, so the log and the metrics reflect this
    // attempt alone.
    EnterprisePlatformBootstrap bootstrap(
        {run.metrics, run.storage, run.configuration, run.notifications, run.plugins, devices, run.audit});

    const auto started = bootstrap.ensureInitialized(QStringLiteral("linux"));

    ASSERT_TRUE(started.isFailure());
    EXPECT_EQ(started.failure().message, QStringLiteral("preferences locked"));
    EXPECT_FALSE(bootstrap.isStarted());
    EXPECT_TRUE(readyEvents().empty());
    EXPECT_EQ(run.metrics.durationMs(QStringLiteral("enterprise_platform_ready_from_start")), std::nullopt);
}

} // namespace
} // namespace morvik
