/*
 * Drives LocalDatabase over FileLocalDatabase, which keeps each table as one JSON file in a
 * folder. A change goes to memory at once and marks its table; the file is rewritten on a worker
 * in a later turn of the event loop, at a flush, or when the store is destroyed. Tests therefore
 * put rows, then either flush or run the loop, and only then look at the file. The fixture hooks
 * into the steps of the atomic write to count, hold or fail rewrites. The remaining tests cover
 * loading: unreadable files, files read in stretches, and the load in the background.
 */
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/file_local_database.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/file_modes.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace morvik {
namespace {

using testing::hasPosixModes;
using testing::posixMode;

using testing::ConsoleCapture;
using testing::TemporaryFolder;

// Given in local time, as are the stamps in the names of files kept aside: this moment appears
// there as 2026-03-14T09-30-00.000.
const QDateTime start(QDate(2026, 3, 14), QTime(9, 30, 0), Qt::LocalTime);

// Text that is not JSON throws here, which fails the calling test, so a half-written file cannot
// pass unnoticed.
Json parsed(const QByteArray& bytes) {
    return Json::parse(bytes.toStdString());
}

// Holds the next rewrite on its worker, at its first step, until the test lets it go: the test acts while
// that write is under way.
class FileLocalDatabaseWriteGate {
public:
    // Call this before the change whose write is to be held, while no other write can start, since
    // the first rewrite to reach pass() takes the gate.
    void closeForNextWrite() { closed_ = true; }
    // On the worker, at a rewrite's first step.
    void pass() {
        // The exchange closes the gate for one write only: the first worker here resets the flag
        // and is held, and writes that start later, of other tables too, pass straight through.
        if (!closed_.exchange(false)) return;
        // Stored before held_ is released, so a test that has returned from waitUntilHeld() reads
        // the thread of the write now held.
        heldOn_ = QThread::currentThread();
        held_.release();
        opened_.acquire();
    }
    // Waits until a write is held; the limit only ends a failing test.
    bool waitUntilHeld() { return held_.tryAcquire(1, 30000); }
    QThread* heldOn() const { return heldOn_; }
    // The permit stays in the semaphore until the worker takes it, so opening is right even if the
    // worker has not yet reached acquire().
    void open() { opened_.release(); }

private:
    std::atomic<bool> closed_ = false;
    std::atomic<QThread*> heldOn_ = nullptr;
    QSemaphore held_;
    QSemaphore opened_;
};

class FileLocalDatabaseTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    ManualClock clock{start};
    // Counts the rewrites that start (on the store's workers); `failAt`, set while no write is under way,
    // makes that step of every rewrite fail.
    std::atomic<int> rewrites = 0;
    // An empty optional equals no step, so every step is allowed until a test sets one.
    std::optional<AtomicWriteStep> failAt;
    FileLocalDatabaseWriteGate gate;

    // Each call builds a new store over the same folder, which is how tests play a restart. The
    // hook below captures the fixture and runs on workers, so the store must be gone before the
    // fixture's members are; tests ensure this by holding it in a local variable.
    std::unique_ptr<LocalDatabase> open() {
        AtomicWriteOptions options;
        options.allowStep = [this](AtomicWriteStep step) {
            if (step == AtomicWriteStep::createTemporary) {
                // Counted before the gate, so a write that is held has already been added to
                // rewrites.
                ++rewrites;
                gate.pass();
            }
            // Returning false makes the write fail at that step, as a disk error there would.
            return step != failAt;
        };
        auto db = std::make_unique<LocalDatabase>(std::make_unique<FileLocalDatabase>(folder.path(), clock, options));
        db->initialize();
        return db;
    }

    // Runs the event loop until every rewrite asked for has reached its file (their ends arrive as events).
    static void waitForRewrites(const LocalDatabase& db) {
        ASSERT_TRUE(testing::waitForEventsUntil([&db] { return !db.hasPendingRewrites(); }));
    }

    // Reads what is on disk now; changes still waiting in memory do not show until a flush or
    // waitForRewrites().
    QByteArray file(LocalEntityType table) const { return folder.read(FileLocalDatabase::tableFileName(table)); }
    // Sorted by name, so that tests can compare the whole folder with a fixed list and notice any
    // leftover file.
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(FileLocalDatabaseTest, RowsSurviveARestartInTheirFirstStoredOrder) {
    {
        auto db = open();
        ASSERT_TRUE(db->put(LocalEntityType::student, {{"id", "b"}, {"name", "Bea"}}));
        ASSERT_TRUE(db->put(LocalEntityType::student, {{"id", "a"}, {"name", "Al"}, {"tags", {1, 2.5, "x"}}}));
        // Storing b a second time replaces its value but must not move it behind a.
        ASSERT_TRUE(db->put(LocalEntityType::student, {{"id", "b"}, {"name", "Bea B"}}));
        ASSERT_TRUE(db->put(LocalEntityType::schoolProfile, {{"id", "p"}}));
        ASSERT_TRUE(db->flush());
    }
    const Json onDisk = parsed(file(LocalEntityType::student));
    ASSERT_TRUE(onDisk.is_object());
    // Json keeps the order of the text here, so the first key shows the stored order: b came
    // first, although a sorts before it.
    EXPECT_EQ(onDisk.begin().key(), "b");
    EXPECT_EQ(onDisk["b"]["name"], "Bea B");
    EXPECT_FALSE(file(LocalEntityType::student).contains(": ")) << "compact JSON";
    EXPECT_TRUE(entries().contains("schoolProfile.json"));

    auto reopened = open();
    EXPECT_EQ(reopened->getById(LocalEntityType::student, "a").value(), onDisk["a"]);
    EXPECT_EQ(reopened->getById(LocalEntityType::student, "a").value()["tags"][1], 2.5);
    // The index ignores case and must be rebuilt from the file at load: "bea b" finds the row
    // whose last name was "Bea B".
    EXPECT_EQ(reopened->indexedIds(LocalEntityType::student, "name", "bea b"), std::vector<QString>{"b"});
    // An untouched row is written back as it was read.
    ASSERT_TRUE(reopened->put(LocalEntityType::student, {{"id", "c"}}));
    ASSERT_TRUE(reopened->flush());
    Json expected = onDisk;
    // Stored rows may gain fields of the store's own, so the expected row is taken from the store
    // and not from the literal that was put.
    expected["c"] = reopened->getById(LocalEntityType::student, "c").value();
    EXPECT_EQ(parsed(file(LocalEntityType::student)), expected);
}

TEST_F(FileLocalDatabaseTest, LoadKeepsObjectEntriesAsTheyAreAndSkipsOthers) {
    // Four kinds of entry: k1 holds an id that differs from its key, k2 is a number and no row, k3
    // has an updatedAt, and k4 is an empty object, which still counts as a row.
    folder.write("fee.json",
                 R"({"k1":{"id":"other","amount":5},"k2":7,"k3":{"amount":1,"updatedAt":"2027-01-01"},"k4":{}})");
    auto db = open();
    // The key in the file names the row; the id inside it is returned untouched and is not used
    // for the lookup.
    EXPECT_EQ(db->getById(LocalEntityType::fee, "k1").value(), Json({{"id", "other"}, {"amount", 5}}));
    EXPECT_FALSE(db->getById(LocalEntityType::fee, "k2"));
    std::vector<std::string> order;
    // The amount stands for the row here: k3 gives 1, k1 gives 5, and k4, which has none, gives 0.
    for (const auto& row : db->getAll(LocalEntityType::fee))
        order.push_back(row.value("amount", Json(0)).dump());
    // Rows without updatedAt sort after every row that has one.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "5", "0"}));
}

TEST(FileLocalDatabaseModes, TheStoresFolderAndTableFilesAreOwnerOnly) {
    if (!hasPosixModes) GTEST_SKIP() << "no POSIX modes here";
    TemporaryFolder folder;
    ManualClock clock{start};
    // Neither store nor store/v1 exists yet, so the store has to create both levels, and the modes
    // of both are checked.
    const QString root = folder.filePath(QStringLiteral("store/v1"));
    {
        LocalDatabase db(std::make_unique<FileLocalDatabase>(root, clock));
        db.initialize();
        ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}}));
        ASSERT_TRUE(db.flush());
    }
    EXPECT_EQ(posixMode(folder.filePath(QStringLiteral("store"))), 0700u);
    EXPECT_EQ(posixMode(root), 0700u);
    EXPECT_EQ(posixMode(QDir(root).filePath(FileLocalDatabase::tableFileName(LocalEntityType::student))), 0600u);
}

TEST_F(FileLocalDatabaseTest, ChangesWithinOneTurnAreJoinedIntoOneRewriteInTheNextTurn) {
    auto db = open();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(db->put(LocalEntityType::attendance, {{"id", "pupil"}, {"mark", i}}));
    // Deleting a row that was never there still marks its table as changed, which is why teacher
    // gets a file with an empty object.
    db->hardDelete(LocalEntityType::teacher, "never stored");
    EXPECT_EQ(rewrites, 0);
    EXPECT_TRUE(db->hasPendingRewrites());

    // Draining lets the next turn start the two writes; they end on workers, so the test still has
    // to wait for them before it reads the files.
    testing::drainEvents();
    waitForRewrites(*db);
    EXPECT_EQ(rewrites, 2) << "one for attendance, one for teacher";
    EXPECT_FALSE(db->hasPendingRewrites());
    EXPECT_EQ(parsed(file(LocalEntityType::attendance))["pupil"]["mark"], 39);
    EXPECT_EQ(file(LocalEntityType::teacher), "{}");
}

TEST_F(FileLocalDatabaseTest, ChangesUnderAHoldAreWrittenOnceWhenItEndsAndAFlushStillWritesAtOnce) {
    auto db = open();
    // An hour is far longer than the test runs, so no write can come from the interval running
    // out; each one counted below has another cause.
    db->setHeldRewriteInterval(std::chrono::hours(1));
    {
        LocalRewriteHold hold = db->holdRewrites();
        for (int turn = 0; turn < 20; ++turn) {
            ASSERT_TRUE(db->put(LocalEntityType::attendance, {{"id", "pupil"}, {"mark", turn}}));
            testing::drainEvents();
        }
        EXPECT_EQ(rewrites, 0) << "nothing is written turn by turn while held";
        // Holds are counted, not switched: with two open, releasing the second leaves the first in
        // force.
        LocalRewriteHold overlapping = db->holdRewrites();
        overlapping.release();
        EXPECT_EQ(rewrites, 0) << "the end of an overlapping hold does not end the first";

        // The twenty puts become a single write here, and the mark it stores is that of the last
        // turn, 19.
        ASSERT_TRUE(db->flush());
        EXPECT_EQ(rewrites, 1) << "a flush writes at once";
        EXPECT_EQ(parsed(file(LocalEntityType::attendance))["pupil"]["mark"], 19);
        ASSERT_TRUE(db->put(LocalEntityType::attendance, {{"id", "pupil"}, {"mark", 99}}));
        // Attendance and homework are now both pending, so the end of the hold must add two writes
        // to the one made by the flush.
        ASSERT_TRUE(db->put(LocalEntityType::homework, {{"id", "h"}}));
        testing::drainEvents();
        EXPECT_EQ(rewrites, 1);
    }
    EXPECT_EQ(rewrites, 1) << "the end of the hold leaves the writes to the next turn";
    testing::drainEvents();
    waitForRewrites(*db);
    EXPECT_EQ(rewrites, 3) << "the end of the hold writes each pending table once";
    EXPECT_FALSE(db->hasPendingRewrites());
    EXPECT_EQ(parsed(file(LocalEntityType::attendance))["pupil"]["mark"], 99);
    EXPECT_TRUE(parsed(file(LocalEntityType::homework)).contains("h"));

    // Without a hold the next turn writes again, and a hold outliving its store does nothing.
    ASSERT_TRUE(db->put(LocalEntityType::homework, {{"id", "h2"}}));
    testing::drainEvents();
    waitForRewrites(*db);
    EXPECT_EQ(rewrites, 4);
    LocalRewriteHold late = db->holdRewrites();
    // The hold is still open when its store is destroyed, so release() must cope with a store that
    // is no longer there.
    db.reset();
    late.release();
}

TEST_F(FileLocalDatabaseTest, AHeldRewriteWaitsLongerForALargerTable) {
    auto db = open();
    // The wait is asked for directly and never slept through, so the test does not depend on
    // timing.
    auto& store = db->backend();
    constexpr auto interval = std::chrono::milliseconds(40);
    db->setHeldRewriteInterval(interval);
    EXPECT_EQ(store.heldRewriteWait(), interval) << "nothing waiting";

    const auto fill = [&](LocalEntityType table, std::size_t rows) {
        std::vector<Json> written;
        for (std::size_t i = 0; i < rows; ++i)
            written.push_back({{"id", "row-" + std::to_string(i)}});
        ASSERT_TRUE(db->putAll(table, written));
    };
    LocalRewriteHold hold = db->holdRewrites();
    fill(LocalEntityType::homework, 10);
    EXPECT_EQ(store.heldRewriteWait(), interval) << "a small table waits one interval";
    // Exactly one interval's worth of rows still waits one interval; only a row beyond it adds the
    // next.
    fill(LocalEntityType::student, LocalDatabaseBase::heldRowsPerInterval);
    EXPECT_EQ(store.heldRewriteWait(), interval);
    // With N rows per interval, 2N + 1 rows round up to 3 intervals, here 120 ms. Adding up the
    // waiting tables would give 3N + 11 rows and a longer wait, so this also shows that only the
    // largest counts.
    fill(LocalEntityType::attendance, 2 * LocalDatabaseBase::heldRowsPerInterval + 1);
    EXPECT_EQ(store.heldRewriteWait(), 3 * interval) << "the largest table waiting sets the wait";

    ASSERT_TRUE(db->flush());
    EXPECT_EQ(store.heldRewriteWait(), interval) << "a written table no longer waits";
}

TEST_F(FileLocalDatabaseTest, PendingRewritesAreWrittenWhenTheStoreGoesAway) {
    {
        auto db = open();
        ASSERT_TRUE(db->put(LocalEntityType::homework, {{"id", "h"}}));
        EXPECT_EQ(rewrites, 0);
    }
    // No flush and no turn of the loop came before the block's end, so the destructor alone must
    // have written the row.
    EXPECT_TRUE(parsed(file(LocalEntityType::homework)).contains("h"));
}

TEST_F(FileLocalDatabaseTest, ACorruptTableFileEmptiesOnlyItsTableAndIsKeptAside) {
    // The text ends inside a string, as a file would that was cut short. The student file beside
    // it is whole and must load as usual.
    folder.write("teacher.json", "{\"t1\": {\"name\": \"cut off");
    folder.write("student.json", R"({"s1":{"id":"s1"}})");
    ConsoleCapture console;
    auto db = open();
    ASSERT_EQ(console.matching("LocalDatabaseIo load teacher failed: ").size(), 1);
    EXPECT_EQ(db->count(LocalEntityType::teacher), 0);
    EXPECT_EQ(db->count(LocalEntityType::student), 1);
    // One unreadable table does not turn the store into a memory-only one; the others go on being
    // written.
    EXPECT_TRUE(db->isPersistent());

    // Other tables' rewrites leave the unreadable file alone.
    ASSERT_TRUE(db->put(LocalEntityType::student, {{"id", "s2"}}));
    ASSERT_TRUE(db->flush());
    EXPECT_EQ(folder.read("teacher.json"), "{\"t1\": {\"name\": \"cut off");

    // The file was loaded at 09:30:00 and is set aside a second later, so the 09-30-01 in its name
    // shows that the stamp is the time of setting aside, not of loading.
    clock.advanceSeconds(1);
    ASSERT_TRUE(db->put(LocalEntityType::teacher, {{"id", "t2"}}));
    ASSERT_TRUE(db->flush());
    const QString aside = "teacher.json.corrupt-2026-03-14T09-30-01.000";
    ASSERT_TRUE(entries().contains(aside)) << entries().join(", ").toStdString();
    // The old bytes are kept whole under the new name, so whatever can still be recovered from
    // them is not lost when the table is written anew.
    EXPECT_EQ(folder.read(aside), "{\"t1\": {\"name\": \"cut off");
    EXPECT_TRUE(parsed(file(LocalEntityType::teacher)).contains("t2"));
}

struct FileLocalDatabaseUnreadableCase {
    const char* name;
    QByteArray content;
    const char* reason;

    // GoogleTest finds this friend by argument lookup and prints the case's name for the
    // parameter; without it the report would show the raw bytes of the struct.
    friend void PrintTo(const FileLocalDatabaseUnreadableCase& c, std::ostream* out) { *out << c.name; }
};

class UnreadableTableFile : public ::testing::TestWithParam<FileLocalDatabaseUnreadableCase> {};

// Runs the same path for each kind of fault: load, one line on the console, an empty table, then a
// change whose write first moves the old file aside. A case only has to supply the content.
TEST_P(UnreadableTableFile, LeavesTheTableEmptyAndIsKeptAsideAtTheNextRewrite) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    ManualClock clock(start);
    folder.write("message.json", c.content);
    ConsoleCapture console;
    LocalDatabase db(std::make_unique<FileLocalDatabase>(folder.path(), clock));
    db.initialize();
    const auto lines = console.matching("LocalDatabaseIo load message failed: ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(c.reason)) << lines[0].toStdString();
    EXPECT_EQ(db.count(LocalEntityType::message), 0);

    ASSERT_TRUE(db.put(LocalEntityType::message, {{"id", "m"}}));
    ASSERT_TRUE(db.flush());
    // The clock has not moved since the start, so the name carries 09-30-00.000.
    EXPECT_EQ(folder.read("message.json.corrupt-2026-03-14T09-30-00.000"), c.content);
    EXPECT_TRUE(parsed(folder.read("message.json")).contains("m"));
}

// The faults lie at each level: in the table's own braces, commas and colons, in an id, directly
// in a row, and deep in a row's lists and payload. The deep ones matter because untouched rows go
// back to the file as their own text: a fault not found at load would be copied into the next
// file.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableTableFile,
    ::testing::Values(FileLocalDatabaseUnreadableCase{"cut off", R"({"a":{"id":"a"},"b":{"id":)", ""},
                      FileLocalDatabaseUnreadableCase{"not an object", "[1,2]", "not a JSON object"},
                      FileLocalDatabaseUnreadableCase{"content after the table", R"({"a":{"id":"a"}} {"b":{}})",
                                                      "after the table"},
                      FileLocalDatabaseUnreadableCase{"not UTF-8", "{\"a\":{\"name\":\"\xff\"}}", ""},
                      FileLocalDatabaseUnreadableCase{"a bad literal deep in a row",
                                                      R"({"a":{"id":"a","payload":{"tags":[1,{"x":tru}]}}})", ""},
                      FileLocalDatabaseUnreadableCase{"a bad escape in a row", R"({"a":{"id":"a","n":"\q"}})", ""},
                      FileLocalDatabaseUnreadableCase{"a bad escape in a payload's list",
                                                      R"({"a":{"id":"a","payload":{"tags":["ok","\q"]}}})", ""},
                      FileLocalDatabaseUnreadableCase{"a control character in a row's text",
                                                      "{\"a\":{\"id\":\"a\",\"n\":\"x\ty\"}}", ""},
                      FileLocalDatabaseUnreadableCase{"a control character in a nested text",
                                                      "{\"a\":{\"id\":\"a\",\"o\":{\"t\":[\"\x01\"]}}}", ""},
                      FileLocalDatabaseUnreadableCase{"a bad number in a row", R"({"a":{"id":"a","n":01}})", ""},
                      FileLocalDatabaseUnreadableCase{"empty", "", ""},
                      FileLocalDatabaseUnreadableCase{"a bad escape in an id", R"({"a\q":{"id":"a"}})", ""},
                      FileLocalDatabaseUnreadableCase{"not UTF-8 in an id", "{\"\xff\":{}}", ""},
                      FileLocalDatabaseUnreadableCase{"a bad value that is not a row", R"({"a":{},"b":tru})", ""},
                      FileLocalDatabaseUnreadableCase{"a missing comma", R"({"a":{} "b":{}})", ""},
                      FileLocalDatabaseUnreadableCase{"a comma after the last row", R"({"a":{},})", ""},
                      FileLocalDatabaseUnreadableCase{"a missing colon", R"({"a" {}})", ""}));

TEST_F(FileLocalDatabaseTest, FilesWrittenElsewhereLoadWithTheirSpacingAndEscapes) {
    // The key is written with an escaped quote, so the row must be found under the decoded id,
    // a"b.
    folder.write("result.json", "{\n  \"a\\\"b\" : { \"mark\" : 7 ,\n \"list\": [ 1, 2 ] } ,\n  \"c\": {}\n}\n");
    auto db = open();
    EXPECT_EQ(db->getById(LocalEntityType::result, "a\"b").value(), Json({{"mark", 7}, {"list", {1, 2}}}));
    ASSERT_TRUE(db->put(LocalEntityType::result, {{"id", "d"}}));
    ASSERT_TRUE(db->flush());
    const Json rewritten = parsed(file(LocalEntityType::result));
    EXPECT_EQ(rewritten["a\"b"]["list"], Json({1, 2}));
    // The empty object c is a row as well and survives the rewrite: a"b, c and the new d make
    // three.
    EXPECT_EQ(rewritten.size(), 3u);
}

// The file holds, byte for byte, what the store always wrote: "{", each row as its JSON-encoded id, ":" and
// its value's compact JSON in stored order, joined by ",", then "}" (so a file written now loads in
// earlier versions and the other way round); rows read and left alone go back exactly as they were read.
TEST_F(FileLocalDatabaseTest, TheTableFileIsTheCompactJsonOfItsRowsByteForByte) {
    // Chosen for what is easily changed on the way: an id with a quote, letters outside ASCII, a
    // line break, a null in a list, and 9007199254740993, which is 2^53 + 1 and would become
    // ...992 if it passed through a double.
    const Json first = {{"id", "r\"1"},
                        {"name", "Zoë \"Z\" Nair"},
                        {"score", 12.5},
                        {"big", 9007199254740993},
                        {"tags", {1, "ü", nullptr}},
                        {"payload", {{"note", "line\nnext"}}}};
    // Brings its own createdAt, updatedAt and version, unlike the first row, so the file is
    // compared for rows with and without them.
    const Json second = {{"id", "r2"}, {"name", "Al"}, {"createdAt", "x"}, {"updatedAt", "y"}, {"version", 3}};
    {
        auto db = open();
        ASSERT_TRUE(db->putAll(LocalEntityType::student, {first, second}));
        ASSERT_TRUE(db->flush());
    }
    // Builds the file by hand from the rows as stored. The size is 1 while only the opening brace
    // is there, so the comma is put before every row but the first.
    const auto expectedFile = [](const std::vector<Json>& rows) {
        std::string text = "{";
        for (const auto& row : rows) {
            if (text.size() > 1) text += ',';
            text += Json(row["id"]).dump() + ':' + row.dump();
        }
        return QByteArray::fromStdString(text + '}');
    };
    auto reopened = open();
    const Json storedFirst = reopened->getById(LocalEntityType::student, "r\"1").value();
    const Json storedSecond = reopened->getById(LocalEntityType::student, "r2").value();
    EXPECT_EQ(storedFirst["big"].get<std::int64_t>(), 9007199254740993);
    EXPECT_EQ(file(LocalEntityType::student), expectedFile({storedFirst, storedSecond}));

    // A hand-spaced row read and left alone keeps its spacing; the changed row is written anew.
    folder.write("fee.json", R"({"f1" : { "id" : "f1", "n" : 1 } ,"f2":{"id":"f2","n":2}})");
    auto spaced = std::make_unique<LocalDatabase>(std::make_unique<FileLocalDatabase>(folder.path(), clock));
    spaced->initialize();
    ASSERT_TRUE(spaced->put(LocalEntityType::fee, {{"id", "f2"}, {"n", 3}}));
    ASSERT_TRUE(spaced->flush());
    const Json f2 = spaced->getById(LocalEntityType::fee, "f2").value();
    EXPECT_EQ(file(LocalEntityType::fee),
              QByteArray(R"({"f1" : { "id" : "f1", "n" : 1 },"f2":)") + QByteArray::fromStdString(f2.dump()) + '}');
}

// The entries of a table file of several megabytes, whose rows nest objects and hold texts that look like
// the seams between rows, in compact and in spaced form, with ids that need escapes, entries that are not
// rows, and a row of megabytes of nested objects: such a file is read in stretches side by side, from
// guessed seams that are often wrong, and a stretch may have to stop inside the long row.
std::vector<std::string> largeTableEntries() {
    std::vector<std::string> entries;
    // The count of entries ends the loop, not i: at i = 6000 two entries are added, the long row
    // and the usual one.
    for (int i = 0; entries.size() < 12000; ++i) {
        const std::string n = std::to_string(i);
        if (i == 6000) {
            std::string longRow = R"("long":{"nest":[)";
            // Each of the 120,000 objects takes about 25 bytes, so this one row comes to some 3
            // MB; the "b" keys inside it look just like the start of a row.
            for (int k = 0; k < 120000; ++k)
                longRow += (k ? R"(,{"a":{},"b":{"v":)" : R"({"a":{},"b":{"v":)") + std::to_string(k) + "}}";
            entries.push_back(longRow + "]}");
        }
        const std::string id = i % 7 == 0 ? "r\\\"" + n : i % 11 == 0 ? "r\\u00fc" + n : "r" + n;
        // The texts under g, s and q hold closing braces, commas and quoted names, so a search for
        // the end of a row that does not know it is inside a string would stop there.
        const std::string nested = R"({"a":{"b":{"c":)" + n + R"(}},"d":{"e":[{"f":{}},{"g":"},\"h\":{"}]},)" +
                                   R"("s":"},\"x\":{\"y\":1},","payload":{"m":{"n":)" + n +
                                   R"(},"o":{"p":{"q":"}},"}}},"updatedAt":"2026-0)" + std::to_string(1 + i % 9) +
                                   "\"}";
        // Every fifth row has blanks, tabs and line breaks around its marks, so a seam cannot be
        // found by matching one fixed sequence of characters.
        if (i % 5 == 0)
            entries.push_back("\"" + id + "\" :\n  { \"t\" : [ 1 , { \"u\" : { } } ] ,\t\"v\" : " + nested + " }");
        else if (i % 97 == 0)
            entries.push_back("\"skip" + n + "\":[1,{\"x\":{}},\"},\\\"y\\\":{\"]");
        else
            entries.push_back("\"" + id + "\":" + nested);
    }
    return entries;
}

// Joins the entries with a comma and a line break and ends with a line break. The store writes
// neither, so a file that comes back without them has been rewritten.
QByteArray tableFileOf(const std::vector<std::string>& entries) {
    std::string text = "{";
    for (const auto& entry : entries)
        text += (text.size() > 1 ? ",\n" : "") + entry;
    return QByteArray::fromStdString(text + "}\n");
}

// Every row reads as the JSON parse of the file has it, and rows left alone go back as they were read, in
// their order: every seam between rows was found. One id is named twice, far apart: the later row counts.
TEST_F(FileLocalDatabaseTest, ALargeFileReadInStretchesLoadsEveryRowAsItsJsonParseHasIt) {
    auto tableEntries = largeTableEntries();
    // r1 is also the second entry of the generated list, so its two values lie at opposite ends of
    // the file and fall into different stretches if the file is split.
    const std::string repeated = R"("r1":{"again":true})";
    tableEntries.push_back(repeated);
    const QByteArray content = tableFileOf(tableEntries);
    // Guards the purpose of the test: a smaller file might be read in one piece, and the search
    // for seams would not be tried.
    ASSERT_GT(content.size(), 3 * 1024 * 1024);
    folder.write("result.json", content);

    auto db = open();
    // Parsed into sorted maps: an ordered parse of twenty thousand keys takes seconds.
    const auto whole = nlohmann::json::parse(content.toStdString());
    std::size_t rows = 0;
    for (const auto& [id, value] : whole.items()) {
        // The skip entries hold lists, so no row may exist under their ids; they are left out of
        // the count as well.
        if (!value.is_object()) {
            EXPECT_FALSE(db->getById(LocalEntityType::result, QString::fromStdString(id))) << id;
            continue;
        }
        ++rows;
        const auto stored = db->getById(LocalEntityType::result, QString::fromStdString(id));
        ASSERT_TRUE(stored) << id;
        // Both sides are sorted maps, so this compares content and not the order of fields; the
        // comparison of the bytes further down covers the order.
        EXPECT_EQ(nlohmann::json::parse(stored->dump()), id == "r1" ? nlohmann::json({{"again", true}}) : value) << id;
    }
    EXPECT_EQ(static_cast<std::size_t>(db->count(LocalEntityType::result)), rows);

    ASSERT_TRUE(db->put(LocalEntityType::result, {{"id", "new"}}));
    ASSERT_TRUE(db->flush());
    std::string expected = "{";
    for (const auto& entry : tableEntries) {
        // The rewritten file has no entries that were not rows, and the repeated r1 does not stand
        // at the end.
        if (entry.rfind("\"skip", 0) == 0 || entry == repeated) continue;
        if (expected.size() > 1) expected += ',';
        // A repeated id keeps the place of its first entry but the value of its last, so the later
        // text is expected where r1 first stood.
        expected += entry.rfind("\"r1\":", 0) == 0 ? repeated : entry;
    }
    const Json added = db->getById(LocalEntityType::result, "new").value();
    EXPECT_EQ(file(LocalEntityType::result).toStdString(), expected + ",\"new\":" + added.dump() + '}');
}

// A fault anywhere in a large file, however far from its start, still leaves the table empty and the file
// kept aside, never written over.
TEST_F(FileLocalDatabaseTest, AFaultDeepInALargeFileStillKeepsItAside) {
    const QByteArray whole = tableFileOf(largeTableEntries());
    const auto deep = [&](const std::string& from, const std::string& to) {
        QByteArray changed = whole;
        // The last occurrence is replaced, so the fault lies near the end of the file, after
        // megabytes that read well.
        const auto at = changed.lastIndexOf(QByteArray::fromStdString(from));
        return changed.replace(at, static_cast<qsizetype>(from.size()), QByteArray::fromStdString(to));
    };
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"a bad literal", deep("{\"f\":{}}", "{\"f\":tru}")},
        {"a missing comma between rows", deep("},\n\"r", "}\n\"r")},
        {"a bad escape in an id", deep("\"r\\\"", "\"r\\q")},
        {"not UTF-8 in a text", deep("\"updatedAt\":\"2026", "\"updatedAt\":\"\xff")},
        {"cut off", whole.left(whole.size() - 40)},
        {"content after the table", whole + "{}"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Makes sure that a fault was really put in; an unchanged file would load normally and the
        // case would show nothing.
        ASSERT_NE(content, whole);
        folder.write("result.json", content);
        ConsoleCapture console;
        // The store of the round before was destroyed at the end of its pass, so nothing of it can
        // still write over the content just put in place.
        auto db = open();
        EXPECT_EQ(console.matching("LocalDatabaseIo load result failed: ").size(), 1);
        EXPECT_EQ(db->count(LocalEntityType::result), 0);
        clock.advanceSeconds(1);
        ASSERT_TRUE(db->put(LocalEntityType::result, {{"id", "after"}}));
        ASSERT_TRUE(db->flush());
        const auto aside = entries().filter("result.json.corrupt-");
        ASSERT_EQ(aside.size(), 1) << entries().join(", ").toStdString();
        EXPECT_EQ(folder.read(aside[0]), content);
        // The next round expects exactly one file kept aside, so this one has to go first.
        QFile::remove(folder.filePath(aside[0]));
    }
}

// The store reads fields in the rows' own text: escapes, other scripts, numbers, spacing and a field
// named twice must read as the decoded row has them.
TEST_F(FileLocalDatabaseTest, QueriesAndTheIndexReadFieldsAsTheDecodedRowHasThem) {
    // Row a escapes its letters and quotes, b is spaced, has a number as its name and a first name
    // only in its payload, and c names status twice and writes its level as 2.0.
    folder.write(
        "student.json",
        "{\"a\":{\"id\":\"a\",\"name\":\"Zo\\u00eb \\\"Z\\\"\",\"schoolId\":\"S1\",\"updatedAt\":\"2026-01-02\"},"
        "\"b\" : { \"id\" : \"b\" , \"name\" : 7 , \"schoolId\":\"S1\", \"payload\": {\"firstName\": \"ÅSA\"},"
        " \"updatedAt\":\"2026-01-03\" },"
        "\"c\":{\"id\":\"c\",\"status\":\"old\",\"status\":\"Present\",\"schoolId\":\"S2\",\"level\":2.0}}");
    auto db = open();
    const auto ids = [&](const LocalQuery& query) {
        std::vector<std::string> found;
        for (const auto& row : db->query(LocalEntityType::student, query))
            found.push_back(row["id"].get<std::string>());
        return found;
    };
    LocalQuery search;
    search.search = QStringLiteral("zoë \"z");
    EXPECT_EQ(ids(search), std::vector<std::string>{"a"});
    search.search = QStringLiteral("7");
    EXPECT_EQ(ids(search), std::vector<std::string>{"b"}) << "a number is searched by its text";
    search.search = QStringLiteral("åsa");
    search.searchFields = {QStringLiteral("firstName")};
    EXPECT_EQ(ids(search), std::vector<std::string>{"b"}) << "the payload is searched when the row lacks the field";

    // Filters compare values, unlike the search above: 2 matches the stored 2.0, but the text 7
    // does not match the number 7.
    LocalQuery filtered;
    filtered.filters = {{"level", 2}};
    EXPECT_EQ(ids(filtered), std::vector<std::string>{"c"}) << "numbers compare by value";
    filtered.filters = {{"status", "Present"}};
    EXPECT_EQ(ids(filtered), std::vector<std::string>{"c"}) << "the last of a field named twice counts";
    filtered.filters = {{"name", "7"}};
    EXPECT_TRUE(ids(filtered).empty()) << "a text never equals a number";
    LocalQuery school;
    school.schoolId = QStringLiteral("S1");
    // b was updated on 3 January and a on the 2nd, so b comes first although a stands first in the
    // file.
    EXPECT_EQ(ids(school), (std::vector<std::string>{"b", "a"})) << "newest updatedAt first";

    EXPECT_EQ(db->indexedIds(LocalEntityType::student, "name", "ZOË \"Z\""), std::vector<QString>{"a"});
    // The index looks up by text, so here the number 7 is found by "7", which the filter above
    // refuses.
    EXPECT_EQ(db->indexedIds(LocalEntityType::student, "name", "7"), std::vector<QString>{"b"});
    EXPECT_EQ(db->indexedIds(LocalEntityType::student, "status", "present"), std::vector<QString>{"c"});
    // The first of the two status values must not be left in the index, or the row would be found
    // under a value it does not have.
    EXPECT_TRUE(db->indexedIds(LocalEntityType::student, "status", "old").empty());
    EXPECT_EQ(db->getById(LocalEntityType::student, "c").value()["status"], "Present");
}

// The load off the event loop (a store large enough to be read on a worker): the store is ready only once
// the loop has taken the tables in; rows written meanwhile are kept over the rows read, and reach the file;
// a corrupt file is still kept aside.
TEST_F(FileLocalDatabaseTest, ALoadInTheBackgroundKeepsRowsWrittenMeanwhileAndKeepsACorruptFileAside) {
    // The note alone is as long as the limit for reading in the background, so the file as a whole
    // exceeds it.
    const std::string note(LocalDatabaseBase::backgroundReadBytes, 'n');
    folder.write("student.json",
                 QByteArray::fromStdString(R"({"s1":{"id":"s1","name":"Old"},"s2":{"id":"s2","name":"Kept","note":")" +
                                           note + "\"}}"));
    folder.write("teacher.json", R"({"t1":{"id":)");
    ConsoleCapture console;
    LocalDatabase db(std::make_unique<FileLocalDatabase>(folder.path(), clock));
    // The tables are taken in by the event loop, which has not run since this call, so the store
    // cannot be ready on the next line, however fast the worker is.
    const QFuture<void> loading = db.initializeInBackground();
    EXPECT_FALSE(db.isReady());
    const QFuture<void> again = db.initializeInBackground();
    // s1 is also in the file being read, so the load must not put the old name back when its rows
    // arrive.
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "s1"}, {"name", "New"}}));
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return loading.isFinished(); }));
    ASSERT_TRUE(db.isReady());
    EXPECT_TRUE(again.isFinished()) << "a second call waits for the same load";

    EXPECT_EQ(db.getById(LocalEntityType::student, "s1").value()["name"], "New");
    EXPECT_EQ(db.getById(LocalEntityType::student, "s2").value()["name"], "Kept");
    // The index has to follow the kept row too: it finds s1 by its new name.
    EXPECT_EQ(db.indexedIds(LocalEntityType::student, "name", "new"), std::vector<QString>{"s1"});
    EXPECT_EQ(console.matching("LocalDatabaseIo load teacher failed: ").size(), 1);
    ASSERT_TRUE(db.hasPendingRewrites()) << "the row written during the load is written after it";
    ASSERT_TRUE(db.flush());
    EXPECT_EQ(parsed(file(LocalEntityType::student))["s1"]["name"], "New");
    // s2 was only read, never put, yet has to be in the rewritten file: the write after the load
    // must contain both the rows read and the row written meanwhile.
    EXPECT_EQ(parsed(file(LocalEntityType::student))["s2"]["note"], note);

    // The corrupt teacher file stays in place until its table changes; only this put and flush
    // move it aside.
    ASSERT_TRUE(db.put(LocalEntityType::teacher, {{"id", "t2"}}));
    ASSERT_TRUE(db.flush());
    EXPECT_TRUE(entries().contains("teacher.json.corrupt-2026-03-14T09-30-00.000"))
        << entries().join(", ").toStdString();
}

TEST_F(FileLocalDatabaseTest, AnInterruptedRewriteKeepsThePreviousFileAndTheNextChangeWritesAll) {
    auto db = open();
    ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "old"}}));
    ASSERT_TRUE(db->flush());
    const QByteArray before = file(LocalEntityType::fee);

    // The new file is made beside the old one and takes its place in the last of these steps, so a
    // failure in any of them must leave the old bytes as they were.
    for (const auto step : {AtomicWriteStep::write, AtomicWriteStep::sync, AtomicWriteStep::rename}) {
        failAt = step;
        std::vector<std::pair<LocalEntityType, QString>> reported;
        QObject::connect(db.get(), &LocalDatabase::errorOccurred,
                         [&](LocalEntityType table, const QString& message) { reported.emplace_back(table, message); });
        ConsoleCapture console;
        ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "new"}})) << "memory takes the change";
        // The flush tries the write once and tells its caller of the failure, besides the signal
        // and the line on the console.
        EXPECT_FALSE(db->flush());
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].first, LocalEntityType::fee);
        EXPECT_EQ(console.matching("LocalDatabase rewrite fee failed: ").size(), 1);
        EXPECT_EQ(file(LocalEntityType::fee), before);
        EXPECT_EQ(entries(), QStringList{"fee.json"}) << "no temporary file is left";
        EXPECT_TRUE(db->getById(LocalEntityType::fee, "new"));
        EXPECT_TRUE(db->hasPendingRewrites());
        // The connected lambda refers to this round's list, so the connection must end before the
        // list goes out of scope.
        db->disconnect();
    }

    // Workers read failAt without a lock. The flush has ended the last write, so it can be changed
    // here.
    failAt.reset();
    ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "later"}}));
    testing::drainEvents();
    waitForRewrites(*db);
    const Json after = parsed(file(LocalEntityType::fee));
    // The row from the failed rounds is written along with the later one, because a rewrite takes
    // the whole table and not just the last change.
    EXPECT_TRUE(after.contains("old") && after.contains("new") && after.contains("later"));
}

// A table is written on a worker while the store's thread goes on; changes made meanwhile wait for that
// write to end (one write of a table at a time) and are then written once, so the file ends with the last.
TEST_F(FileLocalDatabaseTest, AChangeMadeWhileItsTableIsWrittenIsWrittenOnceThatWriteEnds) {
    auto db = open();
    gate.closeForNextWrite();
    ASSERT_TRUE(db->put(LocalEntityType::attendance, {{"id", "pupil"}, {"mark", 0}}));
    testing::drainEvents();
    // From here the first write is known to be stopped on its worker, so what follows happens
    // while it is under way and not by chance before or after it.
    ASSERT_TRUE(gate.waitUntilHeld());
    EXPECT_NE(gate.heldOn(), QThread::currentThread()) << "the table is encoded and written off the store's thread";

    // Each turn would normally start a write; with one held, the three changes are to be joined
    // into a single write that stores mark 3.
    for (int mark = 1; mark <= 3; ++mark) {
        ASSERT_TRUE(db->put(LocalEntityType::attendance, {{"id", "pupil"}, {"mark", mark}}));
        testing::drainEvents();
    }
    EXPECT_EQ(db->getById(LocalEntityType::attendance, "pupil").value()["mark"], 3);
    EXPECT_EQ(rewrites, 1) << "no second write of the table while one is under way";
    ASSERT_TRUE(db->put(LocalEntityType::homework, {{"id", "h"}}));
    // The file's existence serves as the sign, because hasPendingRewrites() stays true while
    // attendance is held.
    const QString homework = folder.filePath(FileLocalDatabase::tableFileName(LocalEntityType::homework));
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return QFile::exists(homework); }))
        << "another table is written beside the held one";
    // The held write stopped at its first step, so no attendance file can have appeared yet.
    EXPECT_FALSE(QFile::exists(folder.filePath(FileLocalDatabase::tableFileName(LocalEntityType::attendance))));
    EXPECT_TRUE(db->hasPendingRewrites());

    gate.open();
    waitForRewrites(*db);
    // One held write of attendance, one of homework and one more of attendance make three.
    EXPECT_EQ(rewrites, 3) << "the changed table is written once more when its write ends";
    EXPECT_EQ(parsed(file(LocalEntityType::attendance))["pupil"]["mark"], 3);
}

// A write that fails on the worker is reported on the store's thread, once, and not tried again by itself;
// memory keeps the change and the next change writes the table. A flush that finds a failing write under
// way takes that write's end: each attempt is reported once.
TEST_F(FileLocalDatabaseTest, AFailedWriteIsReportedOnceOnTheStoresThreadAndTheNextChangeWritesIt) {
    auto db = open();
    ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "old"}}));
    ASSERT_TRUE(db->flush());
    const QByteArray before = file(LocalEntityType::fee);
    std::vector<QThread*> reportedOn;
    QObject::connect(db.get(), &LocalDatabase::errorOccurred, [&](LocalEntityType table, const QString&) {
        EXPECT_EQ(table, LocalEntityType::fee);
        // Noted so that the test can tell the signal comes on this thread, although the write
        // fails on a worker.
        reportedOn.push_back(QThread::currentThread());
    });
    ConsoleCapture console;

    // The flush above has ended the first write, so no worker is reading failAt now.
    failAt = AtomicWriteStep::rename;
    ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "new"}}));
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !reportedOn.empty(); }));
    EXPECT_EQ(reportedOn, std::vector<QThread*>{QThread::currentThread()});
    // The condition never holds, so the loop runs for the full 50 ms, which gives an unwanted
    // retry the chance to show up in the counts.
    testing::processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(rewrites, 2) << "no write again without a change";
    EXPECT_EQ(reportedOn.size(), 1u);
    EXPECT_EQ(console.matching("LocalDatabase rewrite fee failed: ").size(), 1);
    EXPECT_EQ(file(LocalEntityType::fee), before);
    EXPECT_EQ(entries(), QStringList{"fee.json"});
    EXPECT_TRUE(db->getById(LocalEntityType::fee, "new"));
    EXPECT_TRUE(db->hasPendingRewrites());

    gate.closeForNextWrite();
    ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "newer"}}));
    testing::drainEvents();
    ASSERT_TRUE(gate.waitUntilHeld());
    // Opened before the flush, since the flush waits for the write under way and would otherwise
    // block this thread, the only one that opens the gate.
    gate.open();
    EXPECT_FALSE(db->flush());
    testing::drainEvents();
    // In order: the row old, the failed new, the held newer, and the attempt made by the flush.
    // The last three fail, which gives the three reports below.
    EXPECT_EQ(rewrites, 4) << "the write under way, then the flush's own";
    EXPECT_EQ(reportedOn.size(), 3u) << "one report for each failed write";
    EXPECT_EQ(console.matching("LocalDatabase rewrite fee failed: ").size(), 3);

    failAt.reset();
    ASSERT_TRUE(db->put(LocalEntityType::fee, {{"id", "later"}}));
    // The wait runs the event loop itself, so it also brings the turn that starts the write.
    waitForRewrites(*db);
    const Json after = parsed(file(LocalEntityType::fee));
    for (const char* id : {"old", "new", "newer", "later"})
        EXPECT_TRUE(after.contains(id)) << id;
}

// The store goes away while its table is being written and was changed again meanwhile: its destruction
// waits for that write, writes the last change, and the write's end reaches nothing that is gone.
TEST_F(FileLocalDatabaseTest, DestroyingTheStoreWithAWriteUnderWayLeavesTheFileWithTheLastChange) {
    auto db = open();
    gate.closeForNextWrite();
    ASSERT_TRUE(db->put(LocalEntityType::student, {{"id", "s"}, {"v", 1}}));
    testing::drainEvents();
    ASSERT_TRUE(gate.waitUntilHeld());
    ASSERT_TRUE(db->put(LocalEntityType::student, {{"id", "s"}, {"v", 2}}));
    // Destroying the store waits for the held write, so the gate must be opened first or the test
    // would hang.
    gate.open();
    db.reset();
    // Delivers whatever the finished write may have left in the event queue; with the store gone,
    // none of it may touch the store.
    testing::drainEvents();

    // The held write of v 1 and the one made during destruction for v 2.
    EXPECT_EQ(rewrites, 2);
    EXPECT_EQ(parsed(file(LocalEntityType::student))["s"]["v"], 2);
    EXPECT_EQ(entries(), QStringList{"student.json"}) << "no temporary file is left";
}

TEST_F(FileLocalDatabaseTest, AFolderThatCannotBeCreatedRunsTheStoreInMemoryOnly) {
    // A regular file stands where the path needs a folder, so a-file/v1 cannot be created,
    // whatever rights the user has.
    folder.write("a-file", "x");
    ConsoleCapture console;
    LocalDatabase db(std::make_unique<FileLocalDatabase>(folder.filePath("a-file/v1"), clock));
    db.initialize();
    ASSERT_EQ(console.matching("LocalDatabaseIo init failed, memory only: ").size(), 1);
    EXPECT_FALSE(db.isPersistent());
    ASSERT_TRUE(db.persistenceProblem());
    EXPECT_TRUE(db.persistenceProblem()->contains("a-file/v1"));

    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "kept in memory"}}));
    // With no folder to write to, a flush has nothing to fail at and reports success; callers
    // learn of the state from isPersistent() and persistenceProblem().
    EXPECT_TRUE(db.flush());
    EXPECT_TRUE(db.getById(LocalEntityType::student, "kept in memory"));
    EXPECT_EQ(entries(), QStringList{"a-file"});
}

TEST_F(FileLocalDatabaseTest, WritesBeforeInitialiseReachNoFile) {
    LocalDatabase db(std::make_unique<FileLocalDatabase>(folder.path(), clock));
    // Rows are accepted before initialize(), but only in memory.
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "early"}}));
    EXPECT_TRUE(db.flush());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(db.isPersistent());
    // Not being persistent is no problem by itself here: the store has not tried its folder yet,
    // so there is no reason to give, unlike after a failed start.
    EXPECT_FALSE(db.persistenceProblem());
}

TEST_F(FileLocalDatabaseTest, TemporaryFilesOfInterruptedRewritesAreRemovedAtLoad) {
    folder.write("student.json", R"({"a":{"id":"a"}})");
    // The cut-off temporary file names a row b that the table lacks. It must be deleted and not
    // read as a newer state, so the count stays at one.
    folder.write("student.json.tmp.1773480600000000", R"({"a":{"id":"a"},"b":)");
    // Cleaning up must go by the names of the store's own temporary files and leave other files in
    // the folder alone.
    folder.write("notes.txt", "not ours");
    auto db = open();
    EXPECT_EQ(entries(), (QStringList{"notes.txt", "student.json"}));
    EXPECT_EQ(db->count(LocalEntityType::student), 1);
}

TEST(FileLocalDatabaseFolder, TheDefaultFolderLiesInTheApplicationSupportFolder) {
    // Points the application's data folder at a temporary one for this test, so that the store
    // made without a path does not write to the user's real data.
    testing::ScopedDataDir dataDir;
    LocalDatabase db(std::make_unique<FileLocalDatabase>());
    db.initialize();
    ASSERT_TRUE(db.put(LocalEntityType::syncQueue, {{"id", "q"}}));
    ASSERT_TRUE(db.flush());
    EXPECT_TRUE(QFile::exists(dataDir.path() + "/devu_dediv/v1/syncQueue.json"));
}

} // namespace
} // namespace morvik
