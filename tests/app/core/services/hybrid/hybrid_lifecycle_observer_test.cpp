/*
 * Checks how application state changes and explicit sync requests turn into cache cleanup,
 * prefetching and synchronization. The fixture gives the observer a stack of callbacks that expose
 * a real cache and record each sync and school change. Tests move a manual clock to expire
 * entries, send a state or call syncNow, and then inspect the entry count and the recorded calls.
 * The ready flag is read through a callback, so a test can switch the stack on and off after
 * setup.
 */
#include "app/core/services/hybrid/hybrid_lifecycle_observer.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/memory_cache.h"
#include "app/core/platform/preferences_store.h"
#include "app/core/utils/clock.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using testing::processEventsUntil;

struct SyncCall {
    std::optional<QString> schoolId;
    bool force;
    bool operator==(const SyncCall&) const = default;
    // GoogleTest finds this by argument lookup and prints a readable call when a comparison of
    // call lists fails, such as "s1 forced", or "(current)" when no school was passed.
    friend void PrintTo(const SyncCall& call, std::ostream* out) {
        *out << call.schoolId.value_or(QStringLiteral("(current)")).toStdString() << (call.force ? " forced" : "");
    }
};

class HybridLifecycleObserverTest : public ::testing::Test {
protected:
    HybridLifecycleObserverTest() {
        cache.initialize();
        observer.setStack({
            .isReady = [this] { return ready; },
            .cache = [this] { return &cache; },
            .syncAll =
                [this](const std::optional<QString>& schoolId, bool force) {
                    syncCalls.push_back({schoolId, force});
                    // The future is already finished, so no worker thread is involved, and each
                    // call takes the outcome that the test has set by then.
                    return QtFuture::makeReadyFuture(syncOutcome);
                },
            .setCurrentSchool = [this](const QString& schoolId) { currentSchools.push_back(schoolId); },
        });
    }

    // One memory entry that is past its lifetime, so only a cleanup removes it.
    void leaveAnExpiredEntry() {
        ASSERT_TRUE(cache.putJson(QStringLiteral("other"), Json{{"a", 1}}));
        // 601 seconds outlasts the lifetime putJson gives by default. The entry still counts until
        // a cleanup runs, which lets the tests tell an expired entry from a removed one.
        clock.advanceSeconds(601);
    }

    testing::TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    AppCache cache{std::make_unique<MemoryCache>(clock),
                   [this]() -> FailureOr<PreferencesStore*> { return &preferences; }};
    HybridLifecycleObserver observer;
    bool ready = true;
    // The default value is success; a test assigns a failure before syncing to take the error
    // path.
    FailureOr<void> syncOutcome;
    std::vector<SyncCall> syncCalls;
    std::vector<QString> currentSchools;
};

TEST_F(HybridLifecycleObserverTest, ResumeCleansTheCachePrefetchesTheActiveSchoolAndSyncsIt) {
    // The students are cached before the clock moves, so the resume happens 601 seconds after this
    // write.
    ASSERT_TRUE(cache.cacheStudents(QStringLiteral("s1"), Json::array({Json{{"id", "st1"}}})));
    leaveAnExpiredEntry();
    observer.setSchoolId(QStringLiteral("s1"));

    observer.didChangeAppLifecycleState(AppLifecycleState::resumed);

    // The expired entries are gone and the students are back in memory for the prefetch lifetime.
    EXPECT_EQ(cache.memory().entryCount(), 1);
    // This wait is longer than the 601 seconds that expired the plain entry. A cleanup that still
    // removes nothing therefore shows that the resume gave the students a longer lifetime.
    clock.advanceSeconds(700);
    EXPECT_EQ(cache.cleanup(), 0);
    EXPECT_EQ(syncCalls, (std::vector<SyncCall>{{QStringLiteral("s1"), false}}));
    EXPECT_EQ(currentSchools, std::vector<QString>{QStringLiteral("s1")});
}

TEST_F(HybridLifecycleObserverTest, PauseAndDetachOnlyCleanTheCache) {
    for (auto state : {AppLifecycleState::paused, AppLifecycleState::detached}) {
        // Each pass leaves its own expired entry, so the second state cannot pass merely because
        // the first one had cleaned up.
        leaveAnExpiredEntry();
        observer.didChangeAppLifecycleState(state);
        EXPECT_EQ(cache.memory().entryCount(), 0);
    }
    EXPECT_TRUE(syncCalls.empty());
}

TEST_F(HybridLifecycleObserverTest, BeforeTheStackIsReadyNothingHappensButTheSchoolIsRemembered) {
    ready = false;
    leaveAnExpiredEntry();
    // The school is stored even though the stack is not ready, but it is not passed on to
    // setCurrentSchool.
    observer.setSchoolId(QStringLiteral("s1"));
    observer.didChangeAppLifecycleState(AppLifecycleState::resumed);
    observer.syncNow();

    EXPECT_EQ(cache.memory().entryCount(), 1);
    EXPECT_TRUE(syncCalls.empty());
    EXPECT_TRUE(currentSchools.empty());

    ready = true;
    // Without an argument the remembered s1 is used, although it was set before the stack was
    // ready. The next call shows that an explicit school takes precedence.
    observer.syncNow();
    observer.syncNow(QStringLiteral("s2"));
    EXPECT_EQ(syncCalls, (std::vector<SyncCall>{{QStringLiteral("s1"), false}, {QStringLiteral("s2"), false}}));
}

TEST_F(HybridLifecycleObserverTest, AFailedSyncIsLoggedWithItsSchool) {
    syncOutcome = ServerFailure(QStringLiteral("cloud unavailable"));
    // The capture has to exist before the sync starts, or the logged line could be missed.
    testing::ConsoleCapture console;
    observer.syncNow(QStringLiteral("s1"));
    // The failure line may appear only once the event loop has run, even though the future is
    // already finished. The assertion also ensures that first() below has a line to return.
    ASSERT_TRUE(processEventsUntil(
        [&] { return !console.matching(QStringLiteral("HybridLifecycle.syncNow failed")).isEmpty(); }));

    const auto line = console.matching(QStringLiteral("HybridLifecycle.syncNow failed")).first();
    EXPECT_TRUE(line.contains(QStringLiteral("[offline]")));
    EXPECT_TRUE(line.contains(QStringLiteral("schoolId=s1")));
    EXPECT_TRUE(line.contains(QStringLiteral("cloud unavailable")));
}

TEST_F(HybridLifecycleObserverTest, FollowsTheApplicationStateOnceHoweverOftenAttached) {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The cast gives null when the test program runs with a plain QCoreApplication, which has no
    // application state signal; the test stops here then.
    ASSERT_NE(application, nullptr);
    observer.attach(application);
    // A second connection would make the activation below record two syncs instead of one.
    observer.attach(application);

    // Emitting the signal by hand needs no window or real focus change. No school was set, so the
    // recorded call carries nullopt.
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(syncCalls, (std::vector<SyncCall>{{std::nullopt, false}}));
    leaveAnExpiredEntry();
    Q_EMIT application->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(cache.memory().entryCount(), 0);
}

TEST(HybridLifecycleStateTest, MapsTheApplicationStates) {
    EXPECT_EQ(HybridLifecycleObserver::lifecycleStateOf(Qt::ApplicationActive), AppLifecycleState::resumed);
    for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended})
        EXPECT_EQ(HybridLifecycleObserver::lifecycleStateOf(state), AppLifecycleState::paused);
}

} // namespace
} // namespace morvik
