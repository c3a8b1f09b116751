/*
 * Checks how the offline stack is built, from the local database to the lifecycle observer, and
 * how its parts work together afterwards. The options supply an in-memory store and cloud, a
 * switchable network and a manual clock, and report each step as it starts. ensureInitialized()
 * returns a future that needs the event loop, so build() runs the loop until it ends and hands
 * back the outcome. Later tests cover failing steps, overlapping builds, a real sync and the cloud
 * probe.
 */
#include "app/core/offline/hybrid_offline_bootstrap.h"

#include "app/core/offline/sync/sync_test_doubles.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/async/future_outcome.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/queue/sync_queue_store.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"

#include "support/sync_collections.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>

#include <atomic>
#include <stdexcept>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::linesInOrder;
using testing::processEventsUntil;
using testing::SwitchableConnectivitySource;

class HybridOfflineBootstrapTest : public ::testing::Test {
protected:
    // The functions in here read the fixture's members when the build calls them. A test can
    // therefore set storeError or replace cloud after the bootstrap was made, as long as it does
    // so before build(). The three empty hooks leave out their steps: cacheManager, maintenance
    // and enterprisePlatform do not appear in the list of a default build.
    HybridOfflineStackOptions options() {
        return {.localDb = [this]() -> LocalDatabase& {
                    if (storeError) throw std::runtime_error(storeError);
                    return db;
                },
                .connectivitySource = [this] { return std::make_unique<SwitchableConnectivitySource>(network); },
                .clock = &clock,
                .cloud = [this] { return cloud; },
                .preferences = [this]() -> FailureOr<PreferencesStore*> { return &preferences; },
                .lifecycleObserver = &observer,
                .lifecycleSource = &lifecycleSource,
                .attachCacheManager = {},
                .startMaintenance = {},
                .startEnterprisePlatform = {},
                .stepStarted = [this](const QString& step) { steps << step; },
                .conflictStrategies = testing::programConflictStrategies(),
                .syncCollections = testing::programSyncCollections()};
    }

    // Starts the build and runs the event loop until the future has finished. A build that does
    // not end in time comes back as the failure "still building", so the caller's assertion fails
    // instead of hanging.
    FailureOr<void> build() {
        const QFuture<void> building = bootstrap->ensureInitialized();
        if (!processEventsUntil([&] { return building.isFinished(); })) return GenericFailure("still building");
        return futureOutcome(building);
    }

    AppLifecycleSource lifecycleSource;
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime)};
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock));
    // Null lets the database open; a text makes the localDb step throw it as an exception.
    const char* storeError = nullptr;
    // Shared with the sources made by the options, so a test can switch the network from outside
    // although the bootstrap owns the source.
    std::shared_ptr<SwitchableConnectivitySource::Switch> network =
        std::make_shared<SwitchableConnectivitySource::Switch>();
    std::shared_ptr<DocumentDatabase> cloud =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    QStringList steps;
    // options() takes the address of the observer declared below before that object is
    // constructed, which is allowed as long as nothing uses it yet.
    std::unique_ptr<HybridOfflineBootstrap> bootstrap = std::make_unique<HybridOfflineBootstrap>(options());
    // Declared after the stack that it reaches, so it goes first; the source it follows goes last.
    HybridLifecycleObserver observer;
};

TEST_F(HybridOfflineBootstrapTest, BuildsTheStackInOrderAndThenIsReady) {
    ASSERT_TRUE(build());

    // The full order is part of the contract: a new step or a swap has to be entered here.
    EXPECT_EQ(steps, (QStringList{"capabilities", "localDb", "connectivity", "syncQueue", "cache", "deviceIdentity",
                                  "checkpoints", "observability", "conflictResolver", "backgroundScheduler",
                                  "syncManager", "repositories", "lifecycleObserver", "ready"}));
    EXPECT_TRUE(bootstrap->isReady());
    // The stack uses the very database handed in, not a copy.
    EXPECT_EQ(&bootstrap->localDb(), &db);
    EXPECT_TRUE(bootstrap->capabilities().nativeDb);
    EXPECT_EQ(bootstrap->backgroundScheduler().interval(), std::chrono::seconds(300));
    EXPECT_TRUE(bootstrap->backgroundScheduler().isActive()) << "started by the synchroniser";
    // This policy comes from the program's conflict rows in the options; without them students
    // fall back to last write wins, as a later test shows.
    EXPECT_EQ(bootstrap->conflictResolver().registry().forEntity("students").policy(), ConflictPolicy::fieldMerge);
    EXPECT_EQ(bootstrap->conflictResolver().registry().forEntity("chat_room").policy(), ConflictPolicy::lastWriteWins);
    const QString itemId =
        bootstrap->syncQueue()
            .enqueue("st1", "student", SyncQueueOperation::insert, {}, SyncQueuePriority::change, "s1")
            .value();
    EXPECT_EQ(bootstrap->syncQueue().allItems().value().front().id, itemId);
    // The item was queued without a retry limit, so 8 is the limit set by the stack's queue.
    EXPECT_EQ(bootstrap->syncQueue().allItems().value().front().maxRetries, 8);
    EXPECT_FALSE(bootstrap->syncManager().deviceId().isEmpty());
    // The identity is written to the preferences under this key, and the synchroniser must use the
    // same one.
    EXPECT_EQ(preferences.getString(QStringLiteral("hybrid_device_id")), bootstrap->syncManager().deviceId());
    EXPECT_TRUE(observer.isAttached());

    steps.clear();
    const QFuture<void> again = bootstrap->ensureInitialized();
    // Finished on return, without a turn of the event loop, because nothing is left to do.
    EXPECT_TRUE(again.isFinished());
    EXPECT_TRUE(steps.isEmpty()) << "a ready stack is not built again";
}

TEST_F(HybridOfflineBootstrapTest, StartsTheEnterprisePlatformAfterTheLifecycleAndStopsOnItsFailure) {
    for (const bool platformFails : {false, true}) {
        SCOPED_TRACE(platformFails ? "failing platform" : "working platform");
        // Fills in the three hooks that options() leaves empty, so their steps take part in the
        // build.
        HybridOfflineStackOptions withEnterprise = options();
        AppCache* attachedCache = nullptr;
        withEnterprise.attachCacheManager = [&](AppCache& cache) { attachedCache = &cache; };
        withEnterprise.startMaintenance = [] {};
        withEnterprise.startEnterprisePlatform = [&]() -> FailureOr<void> {
            if (platformFails) return GenericFailure("the device record cannot be written");
            return {};
        };
        bootstrap = std::make_unique<HybridOfflineBootstrap>(withEnterprise);
        steps.clear();

        const auto built = build();

        // Holds for both turns: a step is reported when it starts, so enterprisePlatform is listed
        // even when it then fails.
        EXPECT_TRUE(linesInOrder(steps, {"lifecycleObserver", "cacheManager", "maintenance", "enterprisePlatform"}));
        EXPECT_EQ(attachedCache, &bootstrap->cache());
        // A failing platform fails the whole build: no success, no readiness and no "ready" step,
        // although all earlier steps went well.
        EXPECT_EQ(bool(built), !platformFails);
        EXPECT_EQ(bootstrap->isReady(), !platformFails);
        EXPECT_EQ(steps.contains("ready"), !platformFails);
    }
}

TEST_F(HybridOfflineBootstrapTest, AnnouncesReadinessWithTheDeviceAndConnectivity) {
    for (const bool online : {true, false}) {
        network->set(online);
        // A new bootstrap for each turn, since a ready one would not build again and so would not
        // announce anything.
        bootstrap = std::make_unique<HybridOfflineBootstrap>(options());
        ConsoleCapture console;
        ASSERT_TRUE(build());
        // Both values go into one arg() call, which fills %1 and %2 in a single pass, so the
        // device identity is inserted as it is.
        const QString expected = QStringLiteral("Phase 6.4 HybridOffline ready (nativeDb=true, online=%1, device=%2)")
                                     .arg(online ? "true" : "false", bootstrap->syncManager().deviceId());
        EXPECT_EQ(console.matching(QStringLiteral("Phase 6.4 HybridOffline ready")), QStringList{expected});
    }
}

// The given rows come first, so a row of an entity no feature owns cannot be replaced by them; a key
// they leave out resolves as it would without them.
TEST_F(HybridOfflineBootstrapTest, RegistersTheGivenConflictRowsBeforeTheCoreOnes) {
    HybridOfflineStackOptions given = options();
    // Two rows with different fates. No core row covers chat_room, so server wins stays. The
    // client wins row for settings is overridden by the core row registered after it, and settings
    // still resolve to server wins.
    given.conflictStrategies = {{{"chat_room"}, std::make_shared<ServerWinsStrategy>()},
                                {{"settings"}, std::make_shared<ClientWinsStrategy>()}};
    bootstrap = std::make_unique<HybridOfflineBootstrap>(given);
    ASSERT_TRUE(build());

    const ConflictStrategyRegistry& registry = bootstrap->conflictResolver().registry();
    EXPECT_EQ(registry.forEntity("chat_room").policy(), ConflictPolicy::serverWins);
    EXPECT_EQ(registry.forEntity("settings").policy(), ConflictPolicy::serverWins);
    EXPECT_EQ(registry.forEntity("chat_message").policy(), ConflictPolicy::clientWins);
    // The program's rows were replaced by the two above, so students have no row of their own and
    // get the default policy.
    EXPECT_EQ(registry.forEntity("students").policy(), ConflictPolicy::lastWriteWins);
}

TEST_F(HybridOfflineBootstrapTest, AFailingStepEndsTheBuildAndKeepsWhatWasDone) {
    // Set after the bootstrap was made, yet in time, because the localDb hook looks at it during
    // the build.
    storeError = "the data folder cannot be read";

    const auto built = build();

    ASSERT_FALSE(built);
    EXPECT_EQ(built.failure().message, QStringLiteral("the data folder cannot be read"));
    // localDb is listed because it had started; nothing after it may run.
    EXPECT_EQ(steps, (QStringList{"capabilities", "localDb"}));
    EXPECT_FALSE(bootstrap->isReady());
    EXPECT_TRUE(bootstrap->capabilities().nativeDb) << "the step done stays done";
    // Reading a part that was not built throws an exception naming that part, rather than giving
    // an empty one.
    try {
        (void)bootstrap->localDb();
        ADD_FAILURE() << "an unset part cannot be read";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "HybridOfflineBootstrap.localDb was read before it was set");
    }
}

TEST_F(HybridOfflineBootstrapTest, ASecondBuildDuringTheFirstFailsAtItsFirstStep) {
    const QFuture<void> first = bootstrap->ensureInitialized();
    // Copied before the second call, which reports its own step to the same list.
    const QStringList stepsOfTheFirst = steps;
    const QFuture<void> second = bootstrap->ensureInitialized();

    ASSERT_TRUE(second.isFinished());
    // A call during a running build does not join it. The second build starts from the top and is
    // refused at capabilities, which the first has already set, so its future is finished at once
    // and the list gains exactly one step.
    const auto refused = futureOutcome(second);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("HybridOfflineBootstrap.capabilities is already set"));
    EXPECT_EQ(steps, stepsOfTheFirst + QStringList{"capabilities"});

    ASSERT_TRUE(processEventsUntil([&] { return first.isFinished(); }));
    EXPECT_TRUE(futureOutcome(first)) << "the first build goes on unaffected";
    EXPECT_TRUE(bootstrap->isReady());
}

TEST_F(HybridOfflineBootstrapTest, TheLifecycleObserverDrivesTheSynchroniserOnceReady) {
    // Set before the stack is ready, so the observer can only remember it.
    observer.setSchoolId(QStringLiteral("s0"));
    ASSERT_TRUE(build());
    SyncManager& sync = bootstrap->syncManager();
    // The build starts a first sync by itself; waiting for it keeps its work apart from the upload
    // counted below.
    ASSERT_TRUE(processEventsUntil([&] { return !sync.currentStatus().isRunning; }));

    // With the stack ready, the school reaches the synchroniser within the call.
    observer.setSchoolId(QStringLiteral("s1"));
    EXPECT_EQ(sync.currentSchoolId(), QStringLiteral("s1"));

    // Queued for s2 while s1 is current, so the upload depends on the school named in the
    // syncNow() below.
    ASSERT_TRUE(bootstrap->syncQueue().enqueue("st1", "student", SyncQueueOperation::insert, {{"name", "Asha"}},
                                               SyncQueuePriority::change, "s2"));
    observer.syncNow(QStringLiteral("s2"));
    ASSERT_TRUE(processEventsUntil([&] { return sync.currentStatus().uploadedCount == 1; }));
    EXPECT_EQ(sync.currentSchoolId(), QStringLiteral("s2"));
    // The entity "student" is written to the collection "students", under the id it was queued
    // with.
    EXPECT_TRUE(cloud->documentAt(QStringLiteral("students/st1")).get()->exists());
}

// A server that, once held, answers the time only when the test lets it, and tells which thread asked.
class HeldServerTime final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // Passes straight through until held is set, so the build and its first sync get their time
    // without help. The thread is noted before asked is released, so a test that has acquired
    // asked reads a value already written.
    PlatformResult<Timestamp> serverTime() override {
        if (held) {
            askedOnEventLoop = QThread::currentThread() == QCoreApplication::instance()->thread();
            asked.release();
            // Bounded so that a probe on the event loop's thread fails the test instead of hanging it.
            (void)answer.tryAcquire(1, 10000);
        }
        return inner_->serverTime();
    }
    // Atomic, like the flag below, because the test and the asking thread both touch it.
    std::atomic<bool> held = false;
    std::atomic<bool> askedOnEventLoop = false;
    QSemaphore asked;
    // Each release lets one held call through.
    QSemaphore answer;
};

TEST_F(HybridOfflineBootstrapTest, TheCloudProbeWaitsForTheServerOffTheEventLoop) {
    auto server = std::make_shared<HeldServerTime>(std::make_shared<MemoryDocumentDatabase>());
    // Replaced before build(), which is when the cloud hook is called.
    cloud = std::make_shared<DocumentDatabase>(server);
    ASSERT_TRUE(build());
    // The first sync has to be over before the server is held, or a request of its own could be
    // taken for the probe.
    ASSERT_TRUE(processEventsUntil([&] { return !bootstrap->syncManager().currentStatus().isRunning; }));
    HybridConnectivityService& connectivity = bootstrap->connectivity();
    // Puts the service offline, so that a successful probe shows as a change.
    connectivity.noteCloudOutcome(false);

    server->held = true;
    const QFuture<void> probed = connectivity.probeCloud();
    // Blocks the event loop's thread until the server is asked. The request can arrive during this
    // wait only if the probe runs on another thread.
    ASSERT_TRUE(server->asked.tryAcquire(1, 10000));
    EXPECT_FALSE(server->askedOnEventLoop);
    EXPECT_FALSE(probed.isFinished()) << "the probe came back before the server answered";
    EXPECT_FALSE(connectivity.online());

    server->answer.release();
    // The probe ends on another thread, so the test waits for its events to come in before it
    // reads the new value.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return probed.isFinished(); }));
    EXPECT_TRUE(connectivity.online());
}

} // namespace
} // namespace morvik
