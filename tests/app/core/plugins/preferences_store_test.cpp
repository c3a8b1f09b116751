/*
 * Checks a preferences store that keeps typed values in memory and rewrites one JSON file when
 * they change. Plain setters write before they return, while the next-turn and background forms
 * gather the changes of one event loop turn into one rewrite and hand the outcome to a callback.
 * Many tests open a second store on the same path, since that shows what reached the file rather
 * than what memory holds. The later fixtures count rewrites, make them fail, or start from a file
 * that cannot be read.
 */
#include "app/core/plugins/preferences_store.h"

#include "app/core/errors/failure_or.h"
#include "morvik/platform/atomic_file.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/held_thread_pool.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <functional>
#include <optional>
#include <thread>

namespace morvik {
namespace {

// Opens no store itself, so a test can first put a file at the path, or leave it absent, and
// choose when the store reads it.
class PreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("preferences.json")); }
    testing::TemporaryFolder folder;
};

TEST_F(PreferencesStoreTest, KeepsEachTypeApartAndAcrossARestart) {
    {
        JsonFilePreferencesStore store(path());
        // The text goes beyond ASCII, so a lossy encoding on the way to the file or back would
        // show.
        ASSERT_TRUE(
            store.setString(QStringLiteral("name"), QStringLiteral("Greenwood \u0935\u093f\u0926\u094d\u092f\u093e")));
        ASSERT_TRUE(store.setBool(QStringLiteral("remember_me"), false));
        // This is 2^53 + 1, the first positive integer a double cannot hold. Had the number passed
        // through a double it would come back as 9007199254740992.
        ASSERT_TRUE(store.setInt(QStringLiteral("count"), 9007199254740993LL));
        // A real without a fraction: written simply as 5 it could not be told from an integer
        // after the restart.
        ASSERT_TRUE(store.setDouble(QStringLiteral("ratio"), 5.0));
        // The empty string in the middle must keep its place; a list that dropped it would come
        // back with two entries instead of three.
        ASSERT_TRUE(
            store.setStringList(QStringLiteral("recent"), {QStringLiteral("a"), QString(), QStringLiteral("c")}));
    }
    JsonFilePreferencesStore reopened(path());
    EXPECT_EQ(reopened.getString(QStringLiteral("name")),
              QStringLiteral("Greenwood \u0935\u093f\u0926\u094d\u092f\u093e"));
    EXPECT_EQ(reopened.getBool(QStringLiteral("remember_me")), false);
    EXPECT_EQ(reopened.getInt(QStringLiteral("count")), 9007199254740993LL);
    EXPECT_EQ(reopened.getDouble(QStringLiteral("ratio")), 5.0);
    EXPECT_EQ(reopened.getStringList(QStringLiteral("recent")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));

    // A read of another type gives nothing: 5.0 is a real, never an integer; a boolean is no text.
    EXPECT_FALSE(reopened.getInt(QStringLiteral("ratio")).has_value());
    // The other direction holds too: an integer is not widened to a real, so a caller has to read
    // with the type it wrote.
    EXPECT_FALSE(reopened.getDouble(QStringLiteral("count")).has_value());
    EXPECT_FALSE(reopened.getString(QStringLiteral("remember_me")).has_value());
    EXPECT_FALSE(reopened.getStringList(QStringLiteral("name")).has_value());
    EXPECT_FALSE(reopened.getBool(QStringLiteral("missing")).has_value());
}

TEST_F(PreferencesStoreTest, ListsAndRemovesKeys) {
    JsonFilePreferencesStore store(path());
    ASSERT_TRUE(store.setBool(QStringLiteral("b"), true));
    ASSERT_TRUE(store.setBool(QStringLiteral("a"), true));
    // Set as b then a but listed as a then b, so the order does not follow the order of insertion.
    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(store.remove(QStringLiteral("a")));
    EXPECT_FALSE(store.containsKey(QStringLiteral("a")));
    // Removing a key that is not there counts as success, so callers need not check for it first.
    ASSERT_TRUE(store.remove(QStringLiteral("never-there")));
    // Read through a second store while the first is still open: the removal is already in the
    // file and does not wait for the first store to go.
    EXPECT_EQ(JsonFilePreferencesStore(path()).keys(), QStringList{QStringLiteral("b")});
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(JsonFilePreferencesStore(path()).keys().isEmpty());
}

TEST_F(PreferencesStoreTest, AFailedRewriteLeavesTheOldFileAndKeepsTheChangeInMemory) {
    {
        JsonFilePreferencesStore store(path());
        ASSERT_TRUE(store.setString(QStringLiteral("theme"), QStringLiteral("light")));
    }
    // The exact bytes are taken before the failing store opens, so the later comparison also
    // notices a file rewritten with equal values in another form.
    const QByteArray before = folder.read(QStringLiteral("preferences.json"));

    testing::ConsoleCapture console;
    // Only the writing is replaced; the store still loads the existing file itself. The real
    // atomic write runs underneath, so its own clean-up after a failed step is tested as well.
    JsonFilePreferencesStore store(path(), [](const QString& target, const QByteArray& bytes) {
        // The rewrite fails midway through writing the temporary file.
        return asFailureOr(
            writeFileAtomically(target, bytes, {[](AtomicWriteStep step) { return step != AtomicWriteStep::write; }}),
            Failure::Kind::server, ErrorText::detail);
    });
    const auto written = store.setString(QStringLiteral("theme"), QStringLiteral("dark"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.failure().message.startsWith(QStringLiteral("Could not write")));
    // Memory is now ahead of the file: the caller reads dark while the file still says light.
    EXPECT_EQ(store.getString(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(folder.read(QStringLiteral("preferences.json")), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")})
        << "no temporary file is left";
    EXPECT_EQ(console.matching(QStringLiteral("PreferencesStore: Could not write")).size(), 1);
}

TEST_F(PreferencesStoreTest, AFileThatIsNotAnObjectIsKeptAsideNotOverwritten) {
    // The closing brace is left out, so the text does not parse.
    folder.write(QStringLiteral("preferences.json"), "{\"theme\": \"dark\"");
    testing::ConsoleCapture console;
    JsonFilePreferencesStore store(path());
    EXPECT_TRUE(store.keys().isEmpty());
    // This store is given no clock, so the time in the kept file's name is unknown here and a
    // wildcard has to find it.
    const QStringList aside =
        QDir(folder.path()).entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(folder.read(aside[0]), "{\"theme\": \"dark\"");
    EXPECT_EQ(console.matching(QStringLiteral("kept aside as")).size(), 1);
}

// Counts the rewrites of the file; `failing` makes the next ones fail.
class CountedPreferencesStore : public PreferencesStoreTest {
protected:
    // The returned writer captures the fixture, which outlives the stores because they are locals
    // of the test body.
    JsonFilePreferencesStore::Writer counting() {
        return [this](const QString& target, const QByteArray& bytes) -> FailureOr<void> {
            // Counted before the failure is decided, so a failed attempt is a rewrite too; the
            // expected counts below include it.
            ++rewrites;
            writingThread = std::this_thread::get_id();
            if (failing) return GenericFailure(QStringLiteral("disk full"));
            return asFailureOr(writeFileAtomically(target, bytes));
        };
    }
    // Collects the outcome a deferred write hands back.
    PreferencesStore::WriteOutcome into(std::optional<FailureOr<void>>& outcome) {
        // The optional is held by reference and must still exist when the outcome arrives. Where a
        // store goes with an outcome still due, the optional is therefore declared outside the
        // store's scope. While it is empty, no outcome has come.
        return [&outcome](const FailureOr<void>& written) { outcome = written; };
    }

    // Written on the thread that rewrites the file; read once its outcome is back.
    int rewrites = 0;
    std::thread::id writingThread;
    bool failing = false;
};

TEST_F(CountedPreferencesStore, ValuesSetTogetherAreOneRewriteAndUnchangedOnesNone) {
    JsonFilePreferencesStore store(path(), counting());
    // One value of each type the store keeps. The 2 is cast so that it is plainly an integer,
    // which the later change to 2.0 depends on.
    const PreferenceValues values{{QStringLiteral("w"), 1400.0},
                                  {QStringLiteral("max"), true},
                                  {QStringLiteral("title"), QStringLiteral("Morvik")},
                                  {QStringLiteral("monitor"), qint64(2)},
                                  {QStringLiteral("recent"), QStringList{QStringLiteral("a")}}};
    ASSERT_TRUE(store.setValues(values));
    EXPECT_EQ(rewrites, 1);
    // Opened without the counting writer, so checking the file leaves the count alone.
    const JsonFilePreferencesStore reopened(path());
    EXPECT_EQ(reopened.getDouble(QStringLiteral("w")), 1400.0);
    EXPECT_EQ(reopened.getBool(QStringLiteral("max")), true);
    EXPECT_EQ(reopened.getString(QStringLiteral("title")), QStringLiteral("Morvik"));
    EXPECT_EQ(reopened.getInt(QStringLiteral("monitor")), 2);
    EXPECT_EQ(reopened.getStringList(QStringLiteral("recent")), QStringList{QStringLiteral("a")});

    ASSERT_TRUE(store.setValues(values));
    EXPECT_EQ(rewrites, 1) << "the same values again change nothing";
    // The numbers are equal but the types are not, so the comparison has to look at the type as
    // well as the value.
    ASSERT_TRUE(store.setValues({{QStringLiteral("monitor"), 2.0}}));
    EXPECT_EQ(rewrites, 2) << "a value of another type is a change";
    // The real takes the integer's place under the key; the old value is not kept beside it.
    EXPECT_FALSE(store.getInt(QStringLiteral("monitor")).has_value());
}

TEST_F(CountedPreferencesStore, AFailedWriteReachesTheCallerAndTheSameValuesAreWrittenAgain) {
    testing::ConsoleCapture console;
    JsonFilePreferencesStore store(path(), counting());
    failing = true;
    const auto written = store.setValues({{QStringLiteral("theme"), QStringLiteral("dark")}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().message, QStringLiteral("disk full"));
    EXPECT_EQ(store.getString(QStringLiteral("theme")), QStringLiteral("dark")) << "memory keeps the change";

    failing = false;
    // The value equals the one in memory, so a check against memory alone would skip it and the
    // file would never get it. The store has to remember that its last write failed: attempt one
    // fails, attempt two is this one.
    ASSERT_TRUE(store.setValues({{QStringLiteral("theme"), QStringLiteral("dark")}}));
    EXPECT_EQ(rewrites, 2) << "what the file lacks is written even when the value is already in memory";
    EXPECT_EQ(JsonFilePreferencesStore(path()).getString(QStringLiteral("theme")), QStringLiteral("dark"));
}

TEST_F(CountedPreferencesStore, ChangesOfOneTurnAreOneRewriteInTheNextWithItsOutcomeForEachCaller) {
    JsonFilePreferencesStore store(path(), counting());
    std::optional<FailureOr<void>> first;
    std::optional<FailureOr<void>> last;
    // Eleven calls in one turn: x starts at 100, the loop takes it from 101 to 109, and the last
    // call adds y. The loop ends at i = 9, which is odd, so max ends as false. One rewrite carries
    // just these final values.
    store.setValuesInNextTurn({{QStringLiteral("x"), 100.0}}, into(first));
    for (int i = 1; i < 10; ++i)
        store.setValuesInNextTurn({{QStringLiteral("x"), 100.0 + i}, {QStringLiteral("max"), i % 2 == 0}});
    store.setValuesInNextTurn({{QStringLiteral("y"), 5.0}}, into(last));
    EXPECT_EQ(rewrites, 0);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(store.getDouble(QStringLiteral("x")), 109.0) << "reads see the change at once";
    EXPECT_FALSE(first.has_value()) << "the outcome comes with the rewrite";

    // Runs the queued rewrite; until the event loop turns, neither the file nor the two outcomes
    // exist.
    testing::drainEvents();
    EXPECT_EQ(rewrites, 1);
    ASSERT_TRUE(first.has_value() && last.has_value());
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*last);
    const JsonFilePreferencesStore reopened(path());
    EXPECT_EQ(reopened.getDouble(QStringLiteral("x")), 109.0);
    EXPECT_EQ(reopened.getBool(QStringLiteral("max")), false);
    EXPECT_EQ(reopened.getDouble(QStringLiteral("y")), 5.0);

    std::optional<FailureOr<void>> unchanged;
    // x is already 109 in memory and in the file, so no rewrite is queued and the callback runs
    // inside the call. A caller must be ready for its callback before the call returns.
    store.setValuesInNextTurn({{QStringLiteral("x"), 109.0}}, into(unchanged));
    ASSERT_TRUE(unchanged.has_value()) << "nothing to write answers at once";
    EXPECT_TRUE(*unchanged);
    EXPECT_FALSE(store.hasPendingWrite());
    testing::drainEvents();
    EXPECT_EQ(rewrites, 1);
}

TEST_F(CountedPreferencesStore, AFailedDeferredRewriteReachesEveryCallerOfThatTurn) {
    testing::ConsoleCapture console;
    JsonFilePreferencesStore store(path(), counting());
    failing = true;
    std::optional<FailureOr<void>> first;
    std::optional<FailureOr<void>> second;
    store.setValuesInNextTurn({{QStringLiteral("x"), 1.0}}, into(first));
    store.setValuesInNextTurn({{QStringLiteral("y"), 2.0}}, into(second));
    testing::drainEvents();
    ASSERT_TRUE(first.has_value() && second.has_value());
    ASSERT_FALSE(*first);
    EXPECT_EQ(first->failure().message, QStringLiteral("disk full"));
    ASSERT_FALSE(*second);
    // Two callers get the failure, but there was one write, so the console tells of it once.
    EXPECT_EQ(console.matching(QStringLiteral("PreferencesStore: disk full")).size(), 1);

    // A plain change meanwhile writes the waiting ones with it; the queued rewrite then has nothing to do.
    failing = false;
    std::optional<FailureOr<void>> third;
    store.setValuesInNextTurn({{QStringLiteral("z"), 3.0}}, into(third));
    // The failed attempt was rewrite one and this plain change is rewrite two. It takes z along,
    // and also x and y, which the failed attempt left in memory only.
    ASSERT_TRUE(store.setBool(QStringLiteral("flag"), true));
    EXPECT_EQ(rewrites, 2);
    testing::drainEvents();
    // The rewrite queued for z still gets its turn but finds nothing unsaved, so the count stays
    // at two.
    EXPECT_EQ(rewrites, 2);
    ASSERT_TRUE(third.has_value());
    EXPECT_TRUE(*third);
    const JsonFilePreferencesStore reopened(path());
    EXPECT_EQ(reopened.keys(),
              (QStringList{QStringLiteral("flag"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
}

TEST_F(CountedPreferencesStore, WaitingChangesAreWrittenAtQuitAndWhenTheStoreGoes) {
    {
        JsonFilePreferencesStore store(path(), counting());
        store.setValuesInNextTurn({{QStringLiteral("x"), 1.0}});
        // Fires the application's quit signal by name without ending the test program. No events
        // are run before the count is read, so the waiting change must be written during the
        // signal itself.
        ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        EXPECT_EQ(rewrites, 1);
        EXPECT_EQ(JsonFilePreferencesStore(path()).getDouble(QStringLiteral("x")), 1.0);

        // The store still takes changes after the quit signal. This one is waiting when the scope
        // ends, so the destructor has to write it.
        store.setValuesInNextTurn({{QStringLiteral("x"), 2.0}});
    }
    EXPECT_EQ(rewrites, 2);
    EXPECT_EQ(JsonFilePreferencesStore(path()).getDouble(QStringLiteral("x")), 2.0);
    testing::drainEvents(); // the rewrite queued by the gone store does not run
    EXPECT_EQ(rewrites, 2);
}

TEST_F(CountedPreferencesStore, ABackgroundRewriteRunsOnAWorkerAndAnswersOnTheEventLoop) {
    testing::ConsoleCapture console;
    JsonFilePreferencesStore store(path(), counting());
    std::optional<FailureOr<void>> first;
    std::optional<FailureOr<void>> second;
    store.setValuesInBackground({{QStringLiteral("x"), 1.0}}, into(first));
    store.setValuesInBackground({{QStringLiteral("y"), 2.0}}, into(second));
    EXPECT_EQ(store.getDouble(QStringLiteral("y")), 2.0) << "reads see the change at once";
    // Nothing can have been handed back yet, as the event loop has not run since the two calls.
    EXPECT_TRUE(store.hasPendingWrite());

    // Draining once would not do: the worker finishes in its own time, and its outcome is then
    // delivered through this thread's event loop.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return first && second; }));
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*second);
    EXPECT_EQ(rewrites, 1) << "one rewrite for the changes of one turn";
    // Reading the plain field is sound here because the outcome is back, so the worker has
    // finished with it.
    EXPECT_NE(writingThread, std::this_thread::get_id());
    EXPECT_FALSE(store.hasPendingWrite());
    EXPECT_EQ(JsonFilePreferencesStore(path()).getDouble(QStringLiteral("y")), 2.0);

    // A failed one reaches its caller; memory keeps the change and the next write stores it.
    failing = true;
    std::optional<FailureOr<void>> failed;
    store.setValuesInBackground({{QStringLiteral("x"), 3.0}}, into(failed));
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return failed.has_value(); }));
    ASSERT_FALSE(*failed);
    EXPECT_EQ(failed->failure().message, QStringLiteral("disk full"));
    EXPECT_EQ(console.matching(QStringLiteral("PreferencesStore: disk full")).size(), 1);
    EXPECT_EQ(store.getDouble(QStringLiteral("x")), 3.0);

    failing = false;
    std::optional<FailureOr<void>> again;
    // The same 3.0 as in memory, yet it is written since the last attempt failed. The count goes
    // one for x and y together, two for the failure, three for this.
    store.setValuesInBackground({{QStringLiteral("x"), 3.0}}, into(again));
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return again.has_value(); }));
    EXPECT_TRUE(*again);
    EXPECT_EQ(rewrites, 3);
    EXPECT_EQ(JsonFilePreferencesStore(path()).getDouble(QStringLiteral("x")), 3.0);
}

// A background rewrite whose worker starts only after a newer rewrite has been written must not put its
// older content back.
TEST_F(CountedPreferencesStore, AnOlderBackgroundRewriteNeverLandsOverANewerOne) {
    // Keeps the worker from starting until it is released, which fixes the order of the two writes
    // instead of leaving it to chance.
    testing::HeldThreadPool pool;

    JsonFilePreferencesStore store(path(), counting());
    std::optional<FailureOr<void>> older;
    store.setValuesInBackground({{QStringLiteral("x"), 1.0}}, into(older));
    testing::drainEvents(); // its snapshot is taken; its write waits for the worker
    // The plain setter writes on this thread at once, so x = 2 is in the file while the snapshot
    // with x = 1 still waits.
    ASSERT_TRUE(store.setDouble(QStringLiteral("x"), 2.0));
    EXPECT_EQ(rewrites, 1);

    // The worker now gets its turn, sees that newer content has been written and leaves the writer
    // uncalled. Were it to write, the file would fall back to x = 1 while memory says 2.
    pool.release();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return older.has_value(); }));
    EXPECT_TRUE(*older) << "what it held is in the file";
    EXPECT_EQ(rewrites, 1) << "the older snapshot is not written";
    EXPECT_EQ(JsonFilePreferencesStore(path()).getDouble(QStringLiteral("x")), 2.0);
}

// The optionals stand outside the scope because the destructor is what fills them. It has to wait
// for the running rewrite, write the change still queued and answer both callers, as no events are
// run between the end of the scope and the checks.
TEST_F(CountedPreferencesStore, TheStoreGoesAfterItsRunningRewriteAndHandsOnItsOutcome) {
    std::optional<FailureOr<void>> running;
    std::optional<FailureOr<void>> queued;
    {
        JsonFilePreferencesStore store(path(), counting());
        store.setValuesInBackground({{QStringLiteral("x"), 1.0}}, into(running));
        testing::drainEvents(); // the rewrite starts on a worker
        store.setValuesInBackground({{QStringLiteral("x"), 2.0}}, into(queued));
    }
    ASSERT_TRUE(running.has_value() && queued.has_value());
    EXPECT_TRUE(*running);
    EXPECT_TRUE(*queued);
    EXPECT_EQ(JsonFilePreferencesStore(path()).getDouble(QStringLiteral("x")), 2.0);
    testing::drainEvents();
    // One rewrite for the running change and one for the queued one; draining the events
    // afterwards adds none from the gone store.
    EXPECT_EQ(rewrites, 2);
}

// ---- a file that cannot be read ----

const QDateTime openedAt(QDate(2026, 3, 14), QTime(9, 30, 0));
// The opening time above, 2026-03-14 09:30:00, written with dashes in place of the colons, which
// Windows does not allow in file names, and with three digits of milliseconds.
const QString keptName = QStringLiteral("preferences.json.corrupt-2026-03-14T09-30-00.000");

// One way for the file to be unreadable, with the words the console must then say about it.
struct PreferencesUnreadableCase {
    const char* name;
    // Makes the unreadable file in the folder.
    std::function<void(testing::TemporaryFolder&)> make;
    // The text that directly follows the path in the console line.
    QString problem;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const PreferencesUnreadableCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnreadablePreferences : public PreferencesStoreTest,
                              public ::testing::WithParamInterface<PreferencesUnreadableCase> {};

TEST_P(UnreadablePreferences, IsKeptAsideSaidOnTheConsoleAndTheStoreStartsEmpty) {
    const PreferencesUnreadableCase& unreadable = GetParam();
    unreadable.make(folder);
    // Kind and size are taken before the store opens, because opening moves the entry away from
    // this path.
    const bool wasFolder = QFileInfo(path()).isDir();
    const qint64 sizeBefore = QFileInfo(path()).size();
    testing::ConsoleCapture console;
    ManualClock clock(openedAt);
    // The empty writer leaves the normal writing in place, as the successful save below shows; the
    // fixed clock makes the kept name predictable.
    JsonFilePreferencesStore store(path(), {}, clock);

    EXPECT_TRUE(store.keys().isEmpty());
    const QString kept = folder.filePath(keptName);
    ASSERT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(QFileInfo(kept).isDir(), wasFolder);
    // What a folder reports as its size depends on the file system, so the size is compared for
    // files only.
    if (!wasFolder) {
        EXPECT_EQ(QFileInfo(kept).size(), sizeBefore);
    }
    EXPECT_EQ(console.matching(QStringLiteral("PreferencesStore: ") + path() + u' ' + unreadable.problem).size(), 1);
    EXPECT_EQ(console.matching(QStringLiteral("kept aside as %1; starting empty").arg(kept)).size(), 1);

    // Keeping the old entry aside freed the path, so saving works again, even where a folder stood
    // there.
    ASSERT_TRUE(store.setString(QStringLiteral("theme"), QStringLiteral("dark")));
    EXPECT_EQ(JsonFilePreferencesStore(path()).getString(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_TRUE(QFileInfo::exists(kept)) << "the kept file is left alone";
}

// Three different failures: text cut short that does not parse, valid JSON whose top level is an
// array, and a folder where the file should be. The last one's expected text stops at the bracket
// because the reason after it comes from the system.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadablePreferences,
    ::testing::Values(
        PreferencesUnreadableCase{"CorruptJson",
                                  [](testing::TemporaryFolder& f) { f.write("preferences.json", "{\"a\": 1,"); },
                                  QStringLiteral("is not valid JSON")},
        PreferencesUnreadableCase{"NotAnObject",
                                  [](testing::TemporaryFolder& f) { f.write("preferences.json", "[1, 2]"); },
                                  QStringLiteral("is not a JSON object")},
        PreferencesUnreadableCase{"NotAFile",
                                  [](testing::TemporaryFolder& f) { QDir(f.path()).mkdir("preferences.json"); },
                                  QStringLiteral("could not be read (")}));

TEST_F(PreferencesStoreTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    folder.write(QStringLiteral("preferences.json"), "not json");
    // Takes the very name the store would choose at this clock time, so the unreadable file cannot
    // be moved there without destroying an earlier one.
    folder.write(keptName, "an earlier kept file");
    testing::ConsoleCapture console;
    ManualClock clock(openedAt);
    JsonFilePreferencesStore store(path(), {}, clock);

    // Saving would now replace content nobody could read, so the store refuses with a failure, for
    // a single value and for several together, and both files keep their bytes.
    const auto written = store.setString(QStringLiteral("theme"), QStringLiteral("dark"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.failure().message.contains(QStringLiteral("is not overwritten")));
    EXPECT_FALSE(store.setValues({{QStringLiteral("x"), 1.0}}));
    EXPECT_EQ(folder.read(QStringLiteral("preferences.json")), "not json");
    EXPECT_EQ(folder.read(keptName), "an earlier kept file");
    EXPECT_FALSE(console.matching(QStringLiteral("could not keep the unreadable")).empty());
}

} // namespace
} // namespace morvik
