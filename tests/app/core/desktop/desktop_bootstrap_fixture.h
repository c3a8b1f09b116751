/*
 * Assembles a desktop start-up whose surroundings a test can steer and watch. options() turns the
 * members into the callbacks and pointers a DesktopBootstrap runs on, so a test sets one member to
 * change an answer and reads another to see what the bootstrap did. start() drives the
 * asynchronous start-up to its end on the event loop. The callbacks hold this object's address, so
 * a bootstrap must be released before the members it uses. Putting a fresh bootstrap over the same
 * members plays the next launch of the program.
 */
#pragma once

#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/desktop_test_support.h"
#include "app/core/offline/memory_offline_stack.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/async/future_outcome.h"
#include "app/core/desktop/desktop_lifecycle_observer.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/launch_at_login.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/memory_system_tray_plugin.h"
#include "support/memory_window_manager_plugin.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace morvik::testing {

// The launch-at-login facility in memory: it records what was registered.
class RecordingLaunchAtLogin final : public LaunchAtLoginFacility {
public:
    // Keeps a reference, so the list must outlive this object. TestDesktop passes its own member,
    // and the entries stay readable after the bootstrap is gone.
    explicit RecordingLaunchAtLogin(QStringList& registered) : registered_(registered) {}
    FailureOr<void> registerEntry(const QString& name, const QString& executablePath) override {
        registered_ << name + u'=' + executablePath;
        return {};
    }
    FailureOr<void> unregisterEntry(const QString&) override { return {}; }
    // Answers no even after registerEntry, so a test has to look at the list instead.
    bool isRegistered(const QString&, const QString&) const override { return false; }

private:
    QStringList& registered_;
};

// Every desktop service inside a temporary folder: fake plugins, a manual clock and delays, the offline
// stack in memory. A screenshot program uses it as it is; the tests through the fixture below.
class TestDesktop {
public:
    // The callbacks read the members when they are called, not when they are made: pathsError set
    // after the bootstrap exists still takes effect. Each call gives a fresh set over the same
    // members.
    DesktopBootstrapOptions options() {
        return {.detectCapabilities = [] { return PlatformCapabilityDetector::forPlatform(AppPlatformKind::linux); },
                .makePaths =
                    [this] {
                        if (pathsError) throw std::runtime_error(pathsError);
                        return testing::resolverInside(folder.path());
                    },
                .preferences = [this]() -> FailureOr<PreferencesStore*> { return preferencesStore; },
                .windowPlugin = [this] { return windowPlugin; },
                .trayPlugin = [this] { return trayPlugin; },
                .notificationsPlugin = [] { return std::shared_ptr<DesktopNotificationsPlugin>(); },
                .startupBackend =
                    [this] {
                        return std::make_unique<StartupBackend>(std::make_unique<RecordingLaunchAtLogin>(registered),
                                                                QStringLiteral("/opt/morvik/morvik_school_erp"));
                    },
                .exitApplication = [this](int status) { exitStatus = status; },
                .offlineStack = [this]() -> HybridOfflineBootstrap& { return offline.stack; },
                .lifecycleObserver = &lifecycle,
                .lifecycleSource = &lifecycleSource,
                .delays = &delays,
                .clock = &clock,
                .reportingUser = [this] { return reportingUser; },
                .stepStarted = [this](const QString& step) { steps << step; },
                .released = [this](const QString& slot) { released << slot; }};
    }

    FailureOr<void> start() {
        const QFuture<void> starting = bootstrap->ensureInitialized();
        // When the wait runs out the caller gets a failure instead of a hang, and futureOutcome is
        // asked only about a finished future.
        if (!testing::processEventsUntil([&] { return starting.isFinished(); }))
            return GenericFailure("still starting");
        const auto outcome = futureOutcome(starting);
        testing::drainEvents(); // the background work of the start-up
        return outcome;
    }

    std::optional<Json> stored(const QString& key) const { return bootstrap->storage().getJson(key); }

    // Declared before the preferences and the offline stack because both take their paths from it.
    testing::TemporaryFolder folder;
    // Time stands still here unless a test moves it, which is why saved stamps can be compared
    // exactly.
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(9, 30), Qt::LocalTime)};
    ManualDelayScheduler delays{&clock};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    // Point this at another store before a start to have the bootstrap use that one.
    PreferencesStore* preferencesStore = &preferences;
    std::shared_ptr<testing::MemoryWindowManagerPlugin> windowPlugin =
        std::make_shared<testing::MemoryWindowManagerPlugin>();
    std::shared_ptr<testing::MemorySystemTrayPlugin> trayPlugin = std::make_shared<testing::MemorySystemTrayPlugin>();
    QStringList registered;
    // Has no value until the bootstrap asks to exit, which tells an exit with status 0 from no
    // exit.
    std::optional<int> exitStatus;
    // While not null, the paths step throws with this text.
    const char* pathsError = nullptr;
    testing::MemoryOfflineStack offline{folder.path()};
    AppLifecycleSource lifecycleSource;
    DesktopLifecycleObserver lifecycle;
    // Whom the report commands run as; nobody signed in unless a test says so.
    std::optional<ReportingUser> reportingUser;
    QStringList steps;
    QStringList released;
    testing::ConsoleCapture console;
    // Keep this the last member: it is built after everything options() points to and destroyed
    // first, while "released" can still take the slot names reported during its release.
    std::unique_ptr<DesktopBootstrap> bootstrap = std::make_unique<DesktopBootstrap>(options());
};

class DesktopBootstrapFixture : public ::testing::Test, public TestDesktop {};

} // namespace morvik::testing
