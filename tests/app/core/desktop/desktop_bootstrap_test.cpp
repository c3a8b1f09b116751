/*
 * Checks the whole life of a DesktopBootstrap: the order in which it builds its services, how it
 * copes with failures on the way, what a shutdown stops and saves, and the order in which the
 * services are released. Tests set the fixture's members, call start(), and then read the
 * bootstrap, the console lines and the stored JSON. Two separate traces matter: "steps" grows as
 * start-up steps begin, "released" as slots are let go. Where a test needs a second launch it
 * replaces the bootstrap, since one instance can't be started afresh, and leaves the preferences
 * in place to carry state across.
 */
#include "app/core/desktop/desktop_bootstrap.h"

#include "app/core/desktop/desktop_bootstrap_fixture.h"
#include "app/core/desktop/desktop_test_support.h"
#include "app/core/offline/memory_offline_stack.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/application_desktop.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_lifecycle_observer.h"
#include "app/core/desktop/desktop_dock_widget_manager.h"
#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/core/desktop/desktop_shortcut_engine.h"
#include "app/core/desktop/desktop_status_bar_controller.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/desktop_performance.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/async/future_outcome.h"
#include "app/core/desktop/launch_at_login.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/memory_system_tray_plugin.h"
#include "support/memory_window_manager_plugin.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <stdexcept>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::processEventsUntil;

// The labels as stepStarted reports them, number included. The list is compared whole, so adding
// or moving a step means renumbering those after it.
const QStringList startupOrder{"1 capabilities",
                               "2 paths",
                               "3 fileIo",
                               "4 platform",
                               "5 files",
                               "6 storage",
                               "7 operationHistory",
                               "8 preferences",
                               "9 window",
                               "10 tasks",
                               "11 notifications",
                               "12 notificationCenter",
                               "13 permissions",
                               "14 clipboard, printing, filePicker, dialogs",
                               "15 shortcuts",
                               "16 menuBar",
                               "17 multiWindow",
                               "18 recentFiles",
                               "19 sessionRecovery",
                               "20 workspace",
                               "21 commandPalette",
                               "22 dockWidgets",
                               "23 database",
                               "24 globalSearch",
                               "25 activityCenter",
                               "26 taskManager",
                               "27 export, import",
                               "28 backup",
                               "29 restore",
                               "30 sync",
                               "31 statusBar",
                               "32 logsViewer",
                               "33 crash",
                               "34 performance",
                               "35 windowsRegistry",
                               "36 systemTray",
                               "37 startup",
                               "38 closeInterceptor",
                               "39 wirePhase68CommandsAndShortcuts",
                               "40 reporting",
                               "41 globalSearchProviders",
                               "42 moduleCommands",
                               "43 lifecycleObserver",
                               "44 requestPermissions",
                               "45 restoreSession",
                               "46 housekeeping",
                               "47 initialized",
                               "48 nativeExtras",
                               "49 ready"};

class DesktopBootstrapTest : public testing::DesktopBootstrapFixture {};

// offline.build() is deliberately not called here, which makes the bootstrap fall back to a
// database of its own.
TEST_F(DesktopBootstrapTest, BuildsEveryServiceInOrderOverAMemoryStoreWhenTheOfflineStackIsNotReady) {
    ASSERT_TRUE(start());

    EXPECT_EQ(steps, startupOrder);
    EXPECT_TRUE(bootstrap->isInitialized());
    // indexOf gives the position of a matching console line and a negative number when there is
    // none, so "at least 0" means printed and "below 0" means never printed.
    EXPECT_GE(
        console.indexOf(QStringLiteral(
            "Phase 6.8 DesktopBootstrap ready (platform=linux, desktop=true, window=true, workspace=defaultLayout)")),
        0);
    EXPECT_LT(console.indexOf(QStringLiteral(" is not part of this build")), 0) << "every desktop service is built";
    EXPECT_EQ(bootstrap->shortcuts().bindings().size(), 21u);
    EXPECT_EQ(bootstrap->dockWidgets().all().size(), 9u);
    EXPECT_TRUE(bootstrap->statusBar().isRunning());
    EXPECT_EQ(bootstrap->commandPalette().commands().size(), 67u);
    EXPECT_TRUE(testing::linesInOrder(console.lines(), {"ReportingBootstrap ready (definitions=35, templates=0)",
                                                        "Phase 6.8 DesktopBootstrap ready"}));
    EXPECT_TRUE(bootstrap->reporting().ready());
    EXPECT_TRUE(bootstrap->commandPalette().find(QStringLiteral("report.students")));
    // Not the offline stack's database but another one that is ready and keeps nothing on disk.
    EXPECT_NE(&bootstrap->database(), &offline.db);
    EXPECT_TRUE(bootstrap->database().isReady());
    EXPECT_FALSE(bootstrap->database().isPersistent());
    EXPECT_EQ(bootstrap->globalSearch().providers().size(), 2u);
    EXPECT_TRUE(lifecycle.isAttached());
    EXPECT_TRUE(trayPlugin->iconShown);
    // The window must hold back a user's close, or the program would end before the session is
    // saved.
    EXPECT_TRUE(windowPlugin->preventClose);

    // A repeated call has to answer at once with the first result, so the future is finished
    // without any event processing.
    const auto again = bootstrap->ensureInitialized();
    EXPECT_TRUE(again.isFinished());
    EXPECT_TRUE(futureOutcome(again));
    EXPECT_EQ(steps.size(), startupOrder.size()) << "a second start-up must not run any step";
}

TEST_F(DesktopBootstrapTest, UsesTheOfflineStacksStoreWhenItIsReady) {
    // Must come before start(), because the database is chosen in step 23 of the start-up.
    ASSERT_TRUE(offline.build());
    ASSERT_TRUE(start());
    EXPECT_EQ(&bootstrap->database(), &offline.db);
}

// The first attempt fills the capabilities slot and throws in step 2. The second begins at step 1
// again, finds that slot taken and fails there, even though the cause of the first failure has
// been removed. Recovering therefore takes a new bootstrap.
TEST_F(DesktopBootstrapTest, AFailedStartUpIsNotRetried) {
    pathsError = "no home folder";
    const auto first = start();
    ASSERT_FALSE(first);
    EXPECT_EQ(first.failure().message, QStringLiteral("no home folder"));
    // The step is noted before its work runs, so the failing step is the last entry.
    EXPECT_EQ(steps, (QStringList{"1 capabilities", "2 paths"}));

    pathsError = nullptr;
    const auto second = start();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.failure().message, QStringLiteral("DesktopBootstrap.capabilities is already initialized"));
    EXPECT_FALSE(bootstrap->isInitialized());
}

TEST_F(DesktopBootstrapTest, AStartUpWithoutASystemTrayStillCompletes) {
    // Makes the plugin's setIcon call fail. The tray is optional: the failure is logged and the
    // later steps still run.
    trayPlugin->failing = {QStringLiteral("setIcon")};
    ASSERT_TRUE(start());
    EXPECT_TRUE(bootstrap->isInitialized());
    EXPECT_GE(console.indexOf(QStringLiteral("Phase 6.8 DesktopBootstrap ready")), 0);
    EXPECT_GE(console.indexOf(QStringLiteral("TrayBackend init failed: ")), 0);
    EXPECT_FALSE(trayPlugin->iconShown);
}

TEST_F(DesktopBootstrapTest, ClosingTheWindowSavesTheSessionAndShutsDownInOrder) {
    ASSERT_TRUE(offline.build());
    ASSERT_TRUE(start());
    // Moves away from the default workspace first, so that the saved profile proves the current
    // state was written and not the default.
    ASSERT_TRUE(bootstrap->commandPalette().execute(QStringLiteral("workspace.teacher")));

    windowPlugin->userClose();
    // The exit request is the last thing to wait for; the checks below then see the state after
    // the shutdown.
    ASSERT_TRUE(processEventsUntil([&] { return exitStatus.has_value(); }));

    EXPECT_EQ(*exitStatus, 0);
    const auto session = stored(QStringLiteral("session.state"));
    ASSERT_TRUE(session);
    // The stamp is the fixture's manual clock, which no one has moved since the start.
    EXPECT_EQ((*session)["closedAt"], "2026-05-01T09:30:00.000");
    EXPECT_EQ((*session)["window"]["width"], 1400.0);
    EXPECT_EQ((*session)["workspace"]["profile"], "teacher");
    EXPECT_EQ((*session)["workspace"]["panels"]["console"]["region"], "bottom");
    EXPECT_TRUE(offline.stack.syncManager().isPaused());
    EXPECT_FALSE(trayPlugin->iconShown);
    EXPECT_TRUE(bootstrap->tasks().updates().isClosed());
    EXPECT_FALSE(bootstrap->window().isNativeReady());
    EXPECT_TRUE(windowPlugin->destroyed);
    EXPECT_TRUE(offline.stack.connectivity().onlineStream().isClosed());
    EXPECT_FALSE(bootstrap->statusBar().isRunning());
}

TEST_F(DesktopBootstrapTest, TheReadyLineNamesTheStoredWorkspacesProfile) {
    // Written before start() because the layout is read while starting. storeKey turns the
    // service's key into the one used in the preferences store, which a test needs when it writes
    // past the storage service.
    ASSERT_TRUE(preferences.setString(NativeStorageProvider::storeKey(QStringLiteral("workspace.layout")),
                                      QStringLiteral(R"({"profile": "teacher"})")));
    ASSERT_TRUE(start());
    EXPECT_GE(console.indexOf(QStringLiteral(
                  "Phase 6.8 DesktopBootstrap ready (platform=linux, desktop=true, window=true, workspace=teacher)")),
              0);
}

TEST_F(DesktopBootstrapTest, AMalformedDockOverrideLeavesTheDefaultsAndTheStartUpGoesOn) {
    // The 3 stands where an object is expected. Only this override is dropped: the step logs it,
    // the default widgets stay, and calendar is still the first of them.
    ASSERT_TRUE(preferences.setString(NativeStorageProvider::storeKey(QStringLiteral("dock.widgets")),
                                      QStringLiteral(R"({"items": {"calendar": 3}})")));
    ASSERT_TRUE(start());
    EXPECT_TRUE(bootstrap->isInitialized());
    EXPECT_EQ(bootstrap->dockWidgets().all().front().id, QStringLiteral("calendar"));
    EXPECT_GE(
        console.indexOf(QStringLiteral("DesktopBootstrap.dockWidgets: dock.widgets: the override of \"calendar\" is "
                                       "not an object")),
        0);
}

TEST_F(DesktopBootstrapTest, ShutdownStopsTheDesktopSideInOrderAndThenTheOfflineStack) {
    ASSERT_TRUE(offline.build());
    ASSERT_TRUE(start());

    // Each step is seen when the next one that can be observed begins: the tray and the window are
    // told as the tray is destroyed and the window manager stops listening to its window; the rest is
    // read from the services' state at those moments and once the shutdown is done.
    QStringList order;
    // Adds the name of every service found stopped, once each. Services that stopped between two
    // looks are added in the order of this table, so the table alone proves nothing about their
    // order; the plugin hooks below supply the looks that separate them.
    const auto noteStopped = [&] {
        const std::pair<const char*, bool> stopped[] = {
            {"sync paused", offline.stack.syncManager().isPaused()},
            {"tray", !trayPlugin->iconShown},
            {"tasks", bootstrap->tasks().updates().isClosed()},
            {"window", !bootstrap->window().isNativeReady()},
            {"sync disposed", offline.stack.syncManager().statusStream().isClosed()},
            {"connectivity", offline.stack.connectivity().onlineStream().isClosed()}};
        for (const auto& [name, done] : stopped)
            if (done && !order.contains(QString::fromLatin1(name))) order << QString::fromLatin1(name);
    };
    // A first look while everything runs. If a condition were already true here, its name would
    // enter the list without the shutdown having done anything.
    noteStopped();
    ASSERT_TRUE(order.isEmpty()) << order.join(", ").toStdString();
    // On the destroy call, whatever is already stopped is noted before the tray itself. With the
    // sync paused and the tasks still open, the list reads "sync paused", "tray". The hook adds
    // its name without looking for an earlier one, so a second destroy would show up as a
    // duplicate and fail the comparison.
    trayPlugin->onCall = [&](const QString& call) {
        if (call != u"destroy") return;
        noteStopped();
        order << QStringLiteral("tray");
    };
    // The same for the window: the tasks must already be closed at this call to land ahead of
    // "window".
    windowPlugin->onCall = [&](const QString& call) {
        if (call != u"removeListener") return;
        noteStopped();
        order << QStringLiteral("window");
    };

    const auto stopped = bootstrap->shutdownForExit();
    EXPECT_TRUE(stopped.isFinished());
    // Picks up what stopped after the window's last call, namely the sync's disposal and the
    // connectivity.
    noteStopped();

    EXPECT_EQ(order, (QStringList{"sync paused", "tray", "tasks", "window", "sync disposed", "connectivity"}));
}

// Every service goes before the services it was built over, and the tray, whose actions reach the
// backup, the sync and the window, goes first.
const QStringList releaseOrder{"systemTray",      "reporting",   "startup",     "performance",    "crash",
                               "statusBar",       "sync",        "backup",      "taskManager",    "activityCenter",
                               "globalSearch",    "database",    "dockWidgets", "commandPalette", "workspace",
                               "sessionRecovery", "multiWindow", "shortcuts",   "permissions",    "notificationCenter",
                               "notifications",   "tasks",       "window",      "preferences",    "operationHistory",
                               "storage",         "files",       "platform",    "fileIo",         "paths",
                               "capabilities"};

TEST_F(DesktopBootstrapTest, ReleasesTheTrayFirstAndEachServiceBeforeTheServicesItWasBuiltOver) {
    ASSERT_TRUE(start());
    // No shutdown comes first, so the order seen is that of the destructor alone.
    bootstrap.reset();
    EXPECT_EQ(released, releaseOrder);
}

// Step 2 began but threw before its slot was filled. Only the capabilities slot holds something,
// and an empty slot must not be reported as released.
TEST_F(DesktopBootstrapTest, ABootstrapReleasedPartWayReleasesOnlyWhatItBuilt) {
    pathsError = "no home folder";
    ASSERT_FALSE(start());
    bootstrap.reset();
    EXPECT_EQ(released, QStringList{"capabilities"});
}

TEST_F(DesktopBootstrapTest, TheApplicationsDesktopIsReleasedWhenTheApplicationQuits) {
    // The fixture's own bootstrap was never started and has nothing to release, so "released" is
    // still empty when the application's desktop begins to fill it.
    bootstrap.reset();
    // Takes the fixture's options but swaps in the observer and the delays that ApplicationDesktop
    // hands over, so the desktop runs on its own pair.
    const auto desktopOptions = [this](DesktopLifecycleObserver& observer, DelayScheduler& desktopDelays) {
        DesktopBootstrapOptions made = options();
        made.lifecycleObserver = &observer;
        made.delays = &desktopDelays;
        return made;
    };
    // A QPointer turns null when its object is deleted, which lets the check after the event loop
    // tell "still there but emptied" from "deleted".
    QPointer<ApplicationDesktop> desktop = new ApplicationDesktop(*QCoreApplication::instance(), desktopOptions,
                                                                  std::make_unique<ManualDelayScheduler>(&clock));
    ASSERT_NE(desktop->bootstrap(), nullptr);
    const QFuture<void> starting = desktop->bootstrap()->ensureInitialized();
    ASSERT_TRUE(processEventsUntil([&] { return starting.isFinished(); }));
    ASSERT_TRUE(futureOutcome(starting));
    ASSERT_TRUE(desktop->lifecycleObserver()->isAttached());
    testing::drainEvents();

    // The main loop has to run and end for real, because Qt announces the quit when that loop is
    // left. The zero timer fires once exec() is running; an exit() called before it would have no
    // loop to end.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    // Still a child of the application, but holding no service any more.
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->bootstrap(), nullptr);
    EXPECT_EQ(desktop->lifecycleObserver(), nullptr);
    EXPECT_EQ(released, releaseOrder);
    // The application outlives this test, so its child is deleted here, while the fixture's clock
    // and callbacks still exist.
    delete desktop.data();
}

// No service slot is filled yet, so the shutdown has to reach the offline stack through the
// options alone and skip the rest without failing.
TEST_F(DesktopBootstrapTest, ShutdownWithoutAStartUpOnlyStopsTheOfflineStack) {
    ASSERT_TRUE(offline.build());
    const auto stopped = bootstrap->shutdownForExit();
    EXPECT_TRUE(stopped.isFinished());
    EXPECT_TRUE(offline.stack.syncManager().isPaused());
    EXPECT_TRUE(offline.stack.connectivity().onlineStream().isClosed());
}

struct TrayActionCase {
    const char* key;
    const char* taskName; // "" for none
    // Whether the action ends the program; the expected exit, saved session, hidden icon and
    // destroyed window all follow from it.
    bool quits;
    // GoogleTest finds this by argument lookup and prints the key for a failed case instead of the
    // struct's raw bytes.
    friend void PrintTo(const TrayActionCase& c, std::ostream* out) { *out << c.key; }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class DesktopBootstrapTrayTest : public DesktopBootstrapTest, public ::testing::WithParamInterface<TrayActionCase> {};

TEST_P(DesktopBootstrapTrayTest, CarriesOutTheChosenTrayAction) {
    ASSERT_TRUE(start());
    const auto& action = GetParam();
    trayPlugin->choose({.key = QString::fromLatin1(action.key), .label = {}, .enabled = true, .separator = false});
    testing::drainEvents();
    // Quitting goes through the whole shutdown, so it is awaited; for the other actions draining
    // the events is enough.
    if (action.quits) ASSERT_TRUE(processEventsUntil([&] { return exitStatus.has_value(); }));

    const auto tasks = bootstrap->tasks().tasks();
    const auto& windows = bootstrap->multiWindow().records();
    // Looks at the first character: "Desktop Sync" starts with 'D' and expects a task, while an
    // empty name starts with the terminating zero and expects none.
    if (*action.taskName) {
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks.front().name, QString::fromLatin1(action.taskName));
        // "Backup Now" opens the backup's progress window on its task.
        if (tasks.front().kind == u"backup") {
            ASSERT_EQ(windows.size(), 1u);
            EXPECT_EQ(windows.front().kind, DesktopWindowKind::backupProgress);
            // The window knows its backup only by the task's id, so the payload must carry the id
            // of the task just started.
            EXPECT_EQ(windows.front().payload, (Json{{"taskId", toStd(tasks.front().id)}}));
        } else {
            EXPECT_TRUE(windows.empty());
        }
    } else {
        EXPECT_TRUE(tasks.empty());
    }
    // Quitting is the orderly shutdown of a window close: the session saved, the desktop side stopped,
    // then the exit with status zero.
    EXPECT_EQ(exitStatus, action.quits ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(stored(QStringLiteral("session.state")).has_value(), action.quits);
    EXPECT_EQ(trayPlugin->iconShown, !action.quits);
    EXPECT_EQ(windowPlugin->destroyed, action.quits);
    EXPECT_FALSE(windowPlugin->closed) << "never closed behind the shutdown's back";
}

// One row for each action. The keys "tray.sync_now" and "tray.sync" look alike, but only the first
// starts a task.
INSTANTIATE_TEST_SUITE_P(Actions, DesktopBootstrapTrayTest,
                         ::testing::Values(TrayActionCase{"tray.sync_now", "Desktop Sync", false},
                                           TrayActionCase{"tray.backup", "Database Backup", false},
                                           TrayActionCase{"tray.quit", "", true},
                                           TrayActionCase{"tray.sync", "", false},
                                           TrayActionCase{"tray.show", "", false}));

// Goes through the three states a preference can have: absent, on and off. An absent one counts as
// on.
TEST_F(DesktopBootstrapTest, RecoversTheLastSessionUnlessThePreferenceIsOff) {
    for (const std::optional<bool> restore :
         {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        SCOPED_TRACE(restore ? (*restore ? "on" : "off") : "absent");
        // The previous round's bootstrap goes before its preferences are changed, so it can't act
        // on the new values.
        bootstrap.reset();
        if (restore) {
            ASSERT_TRUE(preferences.setBool(DesktopPreferences::storeKey("startup.restoreSession"), *restore));
        } else {
            ASSERT_TRUE(preferences.remove(DesktopPreferences::storeKey("startup.restoreSession")));
        }
        // The store outlives each bootstrap. Without this removal the "off" round would find the
        // history written by the "on" round and wrongly see a recovery.
        ASSERT_TRUE(
            preferences.remove(NativeStorageProvider::storeKey(DesktopOperationHistory::storageKey("restore"))));
        steps.clear();
        bootstrap = std::make_unique<DesktopBootstrap>(options());
        ASSERT_TRUE(start());

        const auto history = stored(DesktopOperationHistory::storageKey(QStringLiteral("restore")));
        // Absent gives value_or(true), so true; on gives true; off gives false and expects no
        // history entry.
        EXPECT_EQ(history.has_value(), restore.value_or(true));
        if (history) {
            // No earlier run left anything unfinished, so the recovery is recorded but with
            // nothing in it.
            EXPECT_EQ((*history)["items"][0]["message"], "Session recovery completed (0 items)");
        }
    }
}

TEST_F(DesktopBootstrapTest, RegistersLaunchAtLoginOnlyWhileThePreferenceIsOn) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(registered.isEmpty());

    // The preference takes effect at a start, and an instance starts only once, so turning it on
    // needs a new bootstrap.
    bootstrap.reset();
    ASSERT_TRUE(preferences.setBool(DesktopPreferences::storeKey("startup.launchOnLogin"), true));
    bootstrap = std::make_unique<DesktopBootstrap>(options());
    ASSERT_TRUE(start());
    // RecordingLaunchAtLogin joins name and path with '='. A single entry also shows that the
    // first start added none.
    EXPECT_EQ(registered, (QStringList{"Morvik School ERP=/opt/morvik/morvik_school_erp"}));
}

// Runs a separate program on this test's folder that dies in the middle of a backup, then starts a
// bootstrap over the files it left behind.
TEST_F(DesktopBootstrapTest, TheStartAfterABackupCutShortMarksItInterrupted) {
    QProcess previousRun;
    // The build directory is a string literal joined to the path at compile time, so the program
    // must have been built before this test runs.
    previousRun.start(QStringLiteral(MORVIK_BUILD_DIR "/test_programs/backup_cut_short"), {folder.path()});
    ASSERT_TRUE(previousRun.waitForFinished(60000));
    // The crash is the wanted outcome: a normal exit would mean the backup was not cut short. The
    // readAll() in the message runs only when the check fails, so on success the output is still
    // there for the next line.
    ASSERT_EQ(previousRun.exitStatus(), QProcess::CrashExit) << previousRun.readAll().toStdString();
    ASSERT_TRUE(previousRun.readAllStandardOutput().contains("checkpoint stored"));

    // Opened after the program has ended, so that it loads what that run wrote. The fixture's own
    // store was opened before.
    JsonFilePreferencesStore afterRun(folder.filePath(QStringLiteral("preferences.json")));
    preferencesStore = &afterRun;
    bootstrap = std::make_unique<DesktopBootstrap>(options());
    ASSERT_TRUE(start());

    const auto checkpoint = stored(QStringLiteral("backup.checkpoint"));
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ((*checkpoint)["status"], "interrupted");
    EXPECT_EQ((*checkpoint)["recoveredAt"], "2026-05-01T09:30:00.000");
    const auto history = stored(DesktopOperationHistory::storageKey(QStringLiteral("restore")));
    ASSERT_TRUE(history);
    // Two items here against none after a start with nothing left over, as in the test of the
    // restore preference.
    EXPECT_EQ((*history)["items"][0]["message"], "Session recovery completed (2 items)");
    EXPECT_EQ((*history)["items"][0]["details"]["actions"], Json::parse(R"(["session","backup","sync"])"));
    bootstrap.reset(); // before the store it was built over
}

} // namespace

// Fills slots of a started bootstrap a second time, each with a value of its kind, and gives each
// slot's name with what the second fill answered (empty when it was taken). The slots are those of
// values and of services whose types this test knows: the two refillable ones among them.
struct DesktopBootstrapSlots {
    // Needs a bootstrap that has started, since it reads current values and services from it. The
    // struct sits outside the unnamed namespace because a friend declaration elsewhere could not
    // name it there.
    static std::vector<std::pair<QString, QString>> fillAgain(DesktopBootstrap& b) {
        std::vector<std::pair<QString, QString>> answers;
        // Tries one fill and keeps the text of the refusal. Only std::logic_error counts as a
        // refusal; any other exception leaves the function and fails the test.
        const auto again = [&](auto& slot, auto value) {
            QString refusal;
            try {
                b.fill(slot, std::move(value));
            } catch (const std::logic_error& error) {
                refusal = QString::fromUtf8(error.what());
            }
            // Cuts the common prefix: "DesktopBootstrap.storage" becomes "storage", the form the
            // test compares with.
            answers.emplace_back(slot.name().mid(DesktopBootstrap::slotPrefixLength), refusal);
        };
        // Builds an empty value of the slot's own type. It is used for slots that must refuse, so
        // it should never replace the live service.
        const auto empty = [](auto& slot) { return typename std::decay_t<decltype(slot)>::Value{}; };
        again(b.capabilities_, b.capabilities_.value());
        again(b.storage_, empty(b.storage_));
        again(b.window_, empty(b.window_));
        again(b.tasks_, empty(b.tasks_));
        again(b.operationHistory_, empty(b.operationHistory_));
        // This slot accepts the value, so it gets a real service. It is created while the old one
        // still exists, which guarantees a different address for the test to see.
        again(b.performance_, std::make_unique<DesktopPerformance>(b.fileIo(), b.paths(), nullptr));
        again(b.preferences_, empty(b.preferences_));
        again(b.startup_, empty(b.startup_));
        // Also accepted, but filled with the value it already holds, so the database in use stays
        // the same.
        again(b.database_, b.database_.value());
        return answers;
    }
};

namespace {

TEST_F(DesktopBootstrapTest, OnlyThePerformanceAndTheDatabaseMayBeFilledAgain) {
    ASSERT_TRUE(start());
    // After the refill this pointer is only compared, never followed, because the service it named
    // has been replaced.
    DesktopPerformance* const firstPerformance = &bootstrap->performance();
    LocalDatabase* const database = &bootstrap->database();
    DesktopWindowManager* const window = &bootstrap->window();

    const QStringList refillable{"performance", "database"};
    const auto answers = DesktopBootstrapSlots::fillAgain(*bootstrap);

    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    ASSERT_EQ(answers.size(), 9u);
    for (const auto& [slot, refusal] : answers) {
        if (refillable.contains(slot)) {
            EXPECT_TRUE(refusal.isEmpty()) << slot.toStdString() << ": " << refusal.toStdString();
        } else {
            EXPECT_EQ(refusal, QStringLiteral("DesktopBootstrap.%1 is already initialized").arg(slot));
        }
    }
    EXPECT_NE(&bootstrap->performance(), firstPerformance) << "the new performance service took the slot";
    EXPECT_EQ(&bootstrap->database(), database);
    EXPECT_EQ(&bootstrap->window(), window) << "a refused fill keeps the first service";

    // A slot filled twice is still released once, in its place.
    bootstrap.reset();
    EXPECT_EQ(released, releaseOrder);
}

} // namespace
} // namespace morvik
