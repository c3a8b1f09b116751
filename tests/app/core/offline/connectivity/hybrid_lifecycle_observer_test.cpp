/*
 * Checks what the lifecycle observer does with the cache and the synchroniser as the app comes and
 * goes. The observer reaches both through the hooks of setStack(), which here lead to a real
 * AppCache on a manual clock and to functions that record their calls. States arrive by a direct
 * call, through an AppLifecycleSource, or from Qt's own signal through that source. Each state
 * cleans the cache once the stack is ready, and only resumed also starts a sync.
 */
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/memory_cache.h"
#include "app/core/plugins/preferences_store.h"
#include "morvik/platform/clock.h"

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
    // Empty when the observer had no school to name, printed as "(current)" in a failure message.
    std::optional<QString> schoolId;
    bool force;
    bool operator==(const SyncCall&) const = default;
    friend void PrintTo(const SyncCall& call, std::ostream* out) {
        *out << call.schoolId.value_or(QStringLiteral("(current)")).toStdString() << (call.force ? " forced" : "");
    }
};

class HybridLifecycleObserverTest : public ::testing::Test {
protected:
    // The hooks read the fixture's members when they are called, so a test may change ready or
    // syncOutcome after this and still be heard.
    HybridLifecycleObserverTest() {
        cache.initialize();
        observer.setStack({
            .isReady = [this] { return ready; },
            .cache = [this] { return &cache; },
            .syncAll =
                [this](const std::optional<QString>& schoolId, bool force) {
                    syncCalls.push_back({schoolId, force});
                    return QtFuture::makeReadyFuture(syncOutcome);
                },
            .setCurrentSchool = [this](const QString& schoolId) { currentSchools.push_back(schoolId); },
        });
    }

    // One memory entry that is past its lifetime, so only a cleanup removes it.
    void leaveAnExpiredEntry() {
        ASSERT_TRUE(cache.putJson(QStringLiteral("other"), Json{{"a", 1}}));
        // Moves 601 seconds on, past the lifetime that putJson() gives an entry when none is
        // named. The entry still counts in entryCount() until a cleanup runs, which is how the
        // tests see whether one did.
        clock.advanceSeconds(601);
    }

    testing::TemporaryFolder folder;
    // Shared with the memory cache and moved only by the tests, so lifetimes end without waiting.
    // It is declared before the cache, which is built with it.
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    AppCache cache{std::make_unique<MemoryCache>(clock),
                   [this]() -> FailureOr<PreferencesStore*> { return &preferences; }};
    HybridLifecycleObserver observer;
    bool ready = true;
    // Success unless a test stores a failure; it must be stored before the sync starts, because
    // the hook copies it into the returned future.
    FailureOr<void> syncOutcome;
    std::vector<SyncCall> syncCalls;
    std::vector<QString> currentSchools;
};

TEST_F(HybridLifecycleObserverTest, ResumeCleansTheCachePrefetchesTheActiveSchoolAndSyncsIt) {
    // Stored before the clock moves, so that the prefetch on resume has students of this school to
    // bring back.
    ASSERT_TRUE(cache.cacheStudents(QStringLiteral("s1"), Json::array({Json{{"id", "st1"}}})));
    leaveAnExpiredEntry();
    observer.setSchoolId(QStringLiteral("s1"));

    observer.didChangeAppLifecycleState(AppLifecycleState::resumed);

    // The expired entries are gone and the students are back in memory for the prefetch lifetime.
    EXPECT_EQ(cache.memory().entryCount(), 1);
    clock.advanceSeconds(700);
    // Another 700 seconds pass and nothing is removed, although 601 were enough to end the other
    // entry. The prefetched students therefore got a longer lifetime than the default.
    EXPECT_EQ(cache.cleanup(), 0);
    EXPECT_EQ(syncCalls, (std::vector<SyncCall>{{QStringLiteral("s1"), false}}));
    EXPECT_EQ(currentSchools, std::vector<QString>{QStringLiteral("s1")});
}

struct AwayCase {
    const char* name;
    AppLifecycleState state;
    friend void PrintTo(const AwayCase& c, std::ostream* out) { *out << c.name; }
};

// Takes the parameter through WithParamInterface because the fixture is already a ::testing::Test;
// TestWithParam would add that base a second time.
class HybridLifecycleAway : public HybridLifecycleObserverTest, public ::testing::WithParamInterface<AwayCase> {};

// Inactive and hidden read as paused: the window is out of sight, so only the cache is cleaned.
TEST_P(HybridLifecycleAway, OnlyCleansTheCache) {
    AppLifecycleSource source;
    observer.attach(source);
    leaveAnExpiredEntry();

    source.publish(GetParam().state);

    EXPECT_EQ(cache.memory().entryCount(), 0);
    EXPECT_TRUE(syncCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HybridLifecycleAway,
                         ::testing::Values(AwayCase{"inactive", AppLifecycleState::inactive},
                                           AwayCase{"hidden", AppLifecycleState::hidden},
                                           AwayCase{"paused", AppLifecycleState::paused},
                                           AwayCase{"detached", AppLifecycleState::detached}));

// While the stack is not ready, the expired entry stays, no sync starts and the school is not
// passed on. The observer keeps the school itself, so the later syncNow() without an argument uses
// s1. Calls made too early are dropped and not queued: the list ends with two syncs, not three or
// four.
TEST_F(HybridLifecycleObserverTest, BeforeTheStackIsReadyNothingHappensButTheSchoolIsRemembered) {
    ready = false;
    leaveAnExpiredEntry();
    observer.setSchoolId(QStringLiteral("s1"));
    observer.didChangeAppLifecycleState(AppLifecycleState::resumed);
    observer.syncNow();

    EXPECT_EQ(cache.memory().entryCount(), 1);
    EXPECT_TRUE(syncCalls.empty());
    EXPECT_TRUE(currentSchools.empty());

    ready = true;
    observer.syncNow();
    // A school given with the call goes before the remembered one.
    observer.syncNow(QStringLiteral("s2"));
    EXPECT_EQ(syncCalls, (std::vector<SyncCall>{{QStringLiteral("s1"), false}, {QStringLiteral("s2"), false}}));
}

TEST_F(HybridLifecycleObserverTest, AFailedSyncIsLoggedWithItsSchool) {
    syncOutcome = ServerFailure(QStringLiteral("cloud unavailable"));
    testing::ConsoleCapture console;
    observer.syncNow(QStringLiteral("s1"));
    // The outcome arrives through a future, so the log line is awaited on the event loop and not
    // expected straight after the call.
    ASSERT_TRUE(processEventsUntil(
        [&] { return !console.matching(QStringLiteral("HybridLifecycle.syncNow failed")).isEmpty(); }));

    const auto line = console.matching(QStringLiteral("HybridLifecycle.syncNow failed")).first();
    EXPECT_TRUE(line.contains(QStringLiteral("[offline]")));
    EXPECT_TRUE(line.contains(QStringLiteral("schoolId=s1")));
    EXPECT_TRUE(line.contains(QStringLiteral("cloud unavailable")));
}

struct QtReadingCase {
    const char* name;
    Qt::ApplicationState qtState;
    // Whether a sync is expected; the cache cleanup is expected in all four rows.
    bool syncs;
    friend void PrintTo(const QtReadingCase& c, std::ostream* out) { *out << c.name; }
};

class HybridLifecycleQtReading : public HybridLifecycleObserverTest,
                                 public ::testing::WithParamInterface<QtReadingCase> {};

// From Qt's application state through the lifecycle source: only active brings a sync, and the
// observer attached twice still reacts once.
TEST_P(HybridLifecycleQtReading, FollowsTheApplicationStateOnceHoweverOftenAttached) {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    AppLifecycleSource source;
    source.attach(application);
    observer.attach(source);
    observer.attach(source);
    leaveAnExpiredEntry();

    Q_EMIT application->applicationStateChanged(GetParam().qtState);

    EXPECT_EQ(cache.memory().entryCount(), 0);
    // No school was set, so the sync names none. A single entry also proves that the second
    // attach() did not add a second reaction.
    const std::vector<SyncCall> expected =
        GetParam().syncs ? std::vector<SyncCall>{{std::nullopt, false}} : std::vector<SyncCall>{};
    EXPECT_EQ(syncCalls, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HybridLifecycleQtReading,
                         ::testing::Values(QtReadingCase{"active", Qt::ApplicationActive, true},
                                           QtReadingCase{"inactive", Qt::ApplicationInactive, false},
                                           QtReadingCase{"hidden", Qt::ApplicationHidden, false},
                                           QtReadingCase{"suspended", Qt::ApplicationSuspended, false}));

} // namespace
} // namespace morvik
