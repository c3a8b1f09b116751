/*
 * Drives the background job service one tick at a time against a real cache manager, integrity
 * service and attachment queue, while the fixture's lambdas stand in for the sync stack and the
 * master data. A test sets flags or replaces a future, starts a tick and pumps the event loop
 * until the tick's future finishes, then reads counters, stored preferences and log entries. The
 * parts share one manual clock and one preferences file in a temporary folder. The periodic timer
 * is only inspected, never waited for.
 */
#include "app/core/offline/maintenance/background_job_service.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/logging/app_log.h"
#include "app/core/enterprise/enterprise_config.h"
#include "app/core/enterprise/enterprise_logger.h"
#include "app/core/offline/maintenance/cache_manager.h"
#include "app/core/offline/maintenance/data_integrity_service.h"
#include "app/core/offline/maintenance/offline_stack_maintenance_hooks.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace morvik {
namespace {

using testing::processEventsUntil;

const QString attachmentsKey = QString::fromLatin1(OfflineAttachmentQueue::preferenceKey);

class BackgroundJobServiceTest : public ::testing::Test {
protected:
    // The body runs once all members are built, so the clock already exists when the logger gets
    // it. The destructor body runs before the members go, so the logger is reset while the clock
    // is still alive.
    BackgroundJobServiceTest() {
        EnterpriseLogger::resetForTesting(clock, AppEnvironment::development);
        AppLog::setEnvironmentForTesting(AppEnvironment::development);
    }
    ~BackgroundJobServiceTest() override {
        EnterpriseLogger::resetForTesting();
        AppLog::resetEnvironmentForTesting();
    }

    // Like the real stack, whose parts cannot be read before it is ready.
    void requireReady() const {
        // Throwing makes a read that comes too early visible: the stack-not-ready case expects no
        // failed tick in the log.
        if (!ready) throw std::logic_error("the offline stack was read before it was ready");
    }

    // Called while the service member is being initialised. The lambdas capture only this and read
    // the members when they are called, so a test can change a flag or a future after construction
    // and the next tick sees it.
    BackgroundJobHooks hooks() {
        return {
            .isStackReady = [this] { return ready; },
            .isOnline =
                [this] {
                    requireReady();
                    return online;
                },
            .isSyncIdle =
                [this] {
                    requireReady();
                    return syncIdle;
                },
            .syncAll =
                [this] {
                    requireReady();
                    // Counted before sync() is called, so a sync that returns a failed future
                    // counts as a run too.
                    ++syncRuns;
                    return sync();
                },
            .ensureMasterDataLoaded =
                [this] {
                    // No readiness check here: master data is expected to load even while the
                    // stack is not ready.
                    ++masterDataLoads;
                    return masterData();
                },
        };
    }

    // Runs one tick to its end.
    void tick() {
        // The tick finishes through the event loop, so its future has to be pumped for. A failed
        // assertion leaves only this helper, not the test that called it.
        const auto finished = service.runTick();
        ASSERT_TRUE(processEventsUntil([&] { return finished.isFinished(); }));
    }

    // Writes the list straight into the preferences. It has to happen before the first tick that
    // reads the queue, because the queue loads its stored list only once. Fields left out, such as
    // createdAt and retryCount, get the reader's defaults.
    void queueOneAttachment() {
        const Json items = Json::array({Json{{"id", "a1"},
                                             {"entityType", "student"},
                                             {"entityId", "st1"},
                                             {"fileName", "photo.png"},
                                             {"status", "pending"}}});
        ASSERT_TRUE(preferences.setString(attachmentsKey, fromStd(items.dump())));
    }
    // Looks at the items in memory, since a completed item is no longer in the stored list. The
    // list is empty when the queue was never read, hence the check before indexing.
    bool attachmentSent() const {
        return !attachments.items().empty() && attachments.items()[0].status == AttachmentQueueStatus::completed;
    }

    std::vector<EnterpriseLogEntry> entriesNamed(const QString& message) const {
        std::vector<EnterpriseLogEntry> found;
        for (const auto& entry : EnterpriseLogger::entries())
            if (entry.message == message) found.push_back(entry);
        return found;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The store needs the folder's path, the openers point at the store, and the service
    // comes last because it is built from the members above it.
    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    testing::ConsoleCapture console;

    bool ready = true;
    bool online = true;
    bool syncIdle = true;
    int syncRuns = 0;
    int masterDataLoads = 0;
    std::function<QFuture<void>()> sync = [] { return QtFuture::makeReadyFuture(); };
    std::function<QFuture<void>()> masterData = [] { return QtFuture::makeReadyFuture(); };

    EnterpriseConfig config;
    CacheManager cacheManager{clock};
    PreferencesOpener opener = [this]() -> FailureOr<PreferencesStore*> { return &preferences; };
    DataIntegrityService integrity{opener, clock};
    OfflineAttachmentQueue attachments{opener, clock};
    BackgroundJobService service{hooks(), config, cacheManager, integrity, attachments};
};

TEST_F(BackgroundJobServiceTest, WithTheFlagOffStartCreatesNoTimer) {
    config.setFlag(QStringLiteral("background_jobs"), false);
    service.start();

    EXPECT_FALSE(service.isStarted());
    EXPECT_EQ(service.timer(), nullptr);
    EXPECT_TRUE(entriesNamed(QStringLiteral("background jobs started")).empty());
}

TEST_F(BackgroundJobServiceTest, StartRunsOnePeriodicTimerOf900Seconds) {
    service.start();
    // Kept from before the second start(), so the comparison below shows that starting twice keeps
    // the same timer.
    const QTimer* timer = service.timer();
    service.start();

    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(service.timer(), timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(timer->intervalAsDuration(), std::chrono::seconds(900));
    EXPECT_EQ(service.tickCount(), 0); // the first tick comes one interval later
    // One entry after two calls: the second start() logs nothing either.
    ASSERT_EQ(entriesNamed(QStringLiteral("background jobs started")).size(), 1u);
    EXPECT_EQ(entriesNamed(QStringLiteral("background jobs started"))[0].category, QStringLiteral("sync"));

    service.dispose();
    // The pointer is used after dispose(), so this relies on dispose() stopping the timer without
    // destroying it on the spot.
    EXPECT_FALSE(timer->isActive());
}

TEST_F(BackgroundJobServiceTest, EveryFourthTickScansTheStoredJson) {
    // Both texts are equally broken, but only the key with the cache prefix is scanned, so theme
    // must never turn up among the issues.
    ASSERT_TRUE(preferences.setString(QStringLiteral("cache.students::s1"), QStringLiteral("{broken")));
    ASSERT_TRUE(preferences.setString(QStringLiteral("theme"), QStringLiteral("{broken")));

    std::vector<std::size_t> issuesAfterTick;
    for (int round = 1; round <= 8; ++round) {
        tick();
        // The clock merely keeps pace with the timer interval. The number of ticks decides when to
        // scan: the offline test gets its scan on the fourth tick without moving the clock in
        // between.
        clock.advanceSeconds(900);
        issuesAfterTick.push_back(integrity.issues().size());
    }

    // Scans happen on ticks 4 and 8. Nothing repairs the broken entry, so the second scan reports
    // it again and the count goes from 1 to 2.
    EXPECT_EQ(issuesAfterTick, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(integrity.issues().back().source, QStringLiteral("prefs:cache.students::s1"));
    const auto ticks = entriesNamed(QStringLiteral("background tick"));
    ASSERT_EQ(ticks.size(), 8u);
    EXPECT_EQ(ticks.back().data, (Json{{"reason", "timer"}, {"tick", 8}}));
}

TEST_F(BackgroundJobServiceTest, OfflineATickStillCleansLoadsAndScansButSendsNothing) {
    online = false;
    queueOneAttachment();
    ASSERT_TRUE(preferences.setString(QStringLiteral("enterprise.notes"), QStringLiteral("[oops")));
    cacheManager.memory().put(QStringLiteral("cache.students::s1"), Json::array());
    // One second past the 600 s an entry lives, so the first tick already evicts the entry put
    // above.
    clock.advanceSeconds(601);

    // Four rounds are the fewest that include an integrity scan.
    for (int round = 1; round <= 4; ++round)
        tick();

    EXPECT_EQ(cacheManager.memory().entryCount(), 0);
    // The first cleanup entry is the one to check, because that tick removed the only entry.
    EXPECT_EQ(entriesNamed(QStringLiteral("cache cleanup")).front().data, (Json{{"evicted", 1}}));
    EXPECT_EQ(masterDataLoads, 4);
    // The queued attachment list is valid JSON, so the broken notes are the only finding.
    ASSERT_EQ(integrity.issues().size(), 1u);
    EXPECT_EQ(integrity.issues()[0].source, QStringLiteral("prefs:enterprise.notes"));
    EXPECT_TRUE(attachments.items().empty()); // the queue was not even read
    EXPECT_EQ(syncRuns, 0);
}

TEST_F(BackgroundJobServiceTest, AttachmentsAreMarkedQueuedForTheirRecord) {
    queueOneAttachment();
    tick();

    ASSERT_TRUE(attachmentSent());
    // The tick transfers no file; it builds this path from the item's entityType, entityId and
    // fileName, here student, st1 and photo.png.
    EXPECT_EQ(attachments.items()[0].remotePath, QStringLiteral("queued://student/st1/photo.png"));
    // The completed item stays in memory but is dropped from the stored list, which leaves an
    // empty array.
    EXPECT_EQ(preferences.getString(attachmentsKey), QStringLiteral("[]"));
}

// The first three flags go into the fixture's hooks; the last two say what the tick is expected to
// do with them.
struct SendingCase {
    const char* name;
    bool ready;
    bool online;
    bool syncIdle;
    bool sendsAttachments;
    bool syncs;

    // GoogleTest finds this overload through the argument's type and shows the case name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const SendingCase& c, std::ostream* out) { *out << c.name; }
};

class BackgroundJobSending : public BackgroundJobServiceTest, public ::testing::WithParamInterface<SendingCase> {};

TEST_P(BackgroundJobSending, SendsAndSyncsOnlyWhenTheStackCan) {
    const auto& c = GetParam();
    ready = c.ready;
    online = c.online;
    syncIdle = c.syncIdle;
    queueOneAttachment();

    tick();

    EXPECT_EQ(attachmentSent(), c.sendsAttachments);
    EXPECT_EQ(syncRuns, c.syncs ? 1 : 0);
    // The same in each case: master data does not depend on the stack, the network or a running
    // sync.
    EXPECT_EQ(masterDataLoads, 1);
    EXPECT_FALSE(service.isBusy());
    EXPECT_TRUE(entriesNamed(QStringLiteral("background tick failed")).empty());
}

// In the not-ready case online and syncIdle are true but must not be asked for, since those hooks
// throw until the stack is ready. In the last case the attachments still go out and only the full
// sync is held back.
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundJobSending,
                         ::testing::Values(SendingCase{"ready, online and idle", true, true, true, true, true},
                                           SendingCase{"offline", true, false, true, false, false},
                                           SendingCase{"stack not ready", false, true, true, false, false},
                                           SendingCase{"a sync already running or paused", true, true, false, true,
                                                       false}));

TEST_F(BackgroundJobServiceTest, ATickWhileTheLastOneIsStillSyncingDoesNothing) {
    QPromise<void> running;
    // The future of a started promise stays unfinished until finish(), which holds the first tick
    // inside its sync for as long as the test needs.
    running.start();
    sync = [&running] { return running.future(); };

    const auto first = service.runTick();
    // Waits for the sync to begin, not for the tick to end, because the tick cannot end yet.
    ASSERT_TRUE(processEventsUntil([&] { return syncRuns == 1; }));
    const auto second = service.runTick();

    // The refused tick returns a finished future at once and is not counted: the tick count and
    // the master data loads both stay at 1.
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(service.tickCount(), 1);
    EXPECT_EQ(masterDataLoads, 1);
    EXPECT_TRUE(service.isBusy());
    EXPECT_FALSE(first.isFinished());

    running.finish();
    ASSERT_TRUE(processEventsUntil([&] { return first.isFinished(); }));
    EXPECT_FALSE(service.isBusy());
    // The hook hands out the same promise's future again. It is finished by now, so this tick runs
    // to its end without help.
    tick();
    EXPECT_EQ(service.tickCount(), 2);
}

TEST_F(BackgroundJobServiceTest, AMasterDataFailureIsAWarningAndTheTickGoesOn) {
    masterData = [] {
        // The error arrives through the future, not as an exception thrown by the hook itself.
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("assets missing")));
    };

    tick();

    const auto skipped = entriesNamed(QStringLiteral("master data refresh skipped"));
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].level, EnterpriseLogLevel::warning);
    EXPECT_EQ(skipped[0].data, (Json{{"error", "assets missing"}}));
    // The sync comes after the master data step, so its run shows that the failure did not cut the
    // tick short.
    EXPECT_EQ(syncRuns, 1);
    EXPECT_TRUE(entriesNamed(QStringLiteral("background tick failed")).empty());
}

TEST_F(BackgroundJobServiceTest, AFailedSyncEndsTheTickWithOneErrorAndTheNextTickRunsNormally) {
    sync = [] {
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("cloud unreachable")));
    };
    tick();

    const auto failed = entriesNamed(QStringLiteral("background tick failed"));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].data, (Json{{"error", "cloud unreachable"}}));
    EXPECT_EQ(console.matching(QStringLiteral("[Morvik][ERROR][sync] background tick failed")).size(), 1);
    // The busy mark has to be cleared on failure as well; otherwise each later tick would be
    // turned away as overlapping.
    EXPECT_FALSE(service.isBusy());

    sync = [] { return QtFuture::makeReadyFuture(); };
    tick();
    // The failed attempt counts as the first run and the good one as the second, while the number
    // of failure entries stays at 1.
    EXPECT_EQ(syncRuns, 2);
    EXPECT_EQ(entriesNamed(QStringLiteral("background tick failed")).size(), 1u);
}

TEST_F(BackgroundJobServiceTest, BeforeTheProgramsStackIsReadyATickLeavesItAlone) {
    // Declared before the job, so the container and the services the hooks were made from outlive
    // it. The test starts nothing in the stack, which leaves it not ready.
    ProviderContainer program;
    auto stackHooks = offlineStackMaintenanceHooks(*program.read(hybridOfflineBootstrapProvider),
                                                   *program.read(masterDataServiceProvider));
    stackHooks.ensureMasterDataLoaded = {}; // the real assets are not this test's business
    // The hooks are moved in, so any change to them has to be made before this line.
    BackgroundJobService job(std::move(stackHooks), config, cacheManager, integrity, attachments);
    queueOneAttachment();

    const auto finished = job.runTick();
    ASSERT_TRUE(processEventsUntil([&] { return finished.isFinished(); }));

    EXPECT_FALSE(attachmentSent());
    EXPECT_TRUE(entriesNamed(QStringLiteral("background tick failed")).empty());
}

// The key's name alone decides, without a look at the stored value. The keys accepted here begin
// with cache, auth or enterprise; a plain setting is passed over even if its text looks like
// broken JSON.
TEST(BackgroundJobScannedPreferences, AreTheCacheSignInAndEnterpriseKeys) {
    for (const auto* key : {"cache.students::s1", "auth.local_session.v1", "enterprise.device_registry.v1"})
        EXPECT_TRUE(BackgroundJobService::isScannedPreference(QString::fromLatin1(key))) << key;
    for (const auto* key : {"theme", "remember_me", "hybrid_last_sync_at"})
        EXPECT_FALSE(BackgroundJobService::isScannedPreference(QString::fromLatin1(key))) << key;
}

} // namespace
} // namespace morvik
