// One behaviour suite, run unchanged over every local store backend.
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database_memory.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

namespace morvik {
namespace {

// Drives the local store through its public calls and checks that the memory and file backends
// answer alike. A parameterised test gets a backend, builds an initialised store over it, writes
// rows and compares what comes back by id, list, index, query or snapshot. The first part covers
// writes, merging, deletion, the index and snapshots; the later part covers filters, search,
// ordering and paging. Time comes from a manual clock that starts at storeStart and moves only
// when a test advances it, so time stamps can be compared with fixed text.
const QDateTime storeStart(QDate(2026, 3, 14), QTime(9, 30, 0, 125), Qt::LocalTime);

// A backend of the local store, made over a data folder (unused in memory) and a clock.
struct LocalStoreBackend {
    // Shown in failure output and used as the test name suffix, so it must be unique among the
    // backends and made of letters, digits or underscores only, as GoogleTest demands.
    const char* name;
    // Tests advance the clock after the store is built and expect later stamps to follow, so a
    // backend has to read the time from the clock it is given here.
    std::function<std::unique_ptr<LocalDatabaseBase>(const QString& folder, const Clock& clock)> make;

    // GoogleTest finds this through argument-dependent lookup and prints the backend's name in
    // place of the raw bytes of the struct.
    friend void PrintTo(const LocalStoreBackend& backend, std::ostream* out) { *out << backend.name; }
};

// A further backend added here joins every suite below, since they are all instantiated from this
// array.
const LocalStoreBackend localStoreBackends[] = {
    {"memory", [](const QString&, const Clock& clock) { return std::make_unique<LocalDatabaseMemory>(clock); }},
    {"file",
     [](const QString& folder, const Clock& clock) { return std::make_unique<FileLocalDatabase>(folder, clock); }},
};

std::string localStoreBackendName(const ::testing::TestParamInfo<LocalStoreBackend>& info) {
    return info.param.name;
}

// An initialised store over `backend` in a temporary folder, on a manual clock.
class LocalStoreOver {
public:
    // The initialiser uses both folder_ and clock, which works because members are built in
    // declaration order: clock, then folder_, then store_. Moving store_ above either of them
    // would hand the backend an object that does not exist yet.
    explicit LocalStoreOver(const LocalStoreBackend& backend)
        : store_(std::make_unique<LocalDatabase>(backend.make(folder_.path(), clock))) {
        store_->initialize();
    }

    // Public so that a test can advance the time. It is declared ahead of store_, so it also
    // outlives the store on destruction.
    ManualClock clock{storeStart};
    LocalDatabase& db() { return *store_; }

private:
    testing::TemporaryFolder folder_;
    // Declared last and so destroyed first, while the folder and the clock are still there.
    std::unique_ptr<LocalDatabase> store_;
};

class LocalDatabaseTest : public ::testing::TestWithParam<LocalStoreBackend> {
protected:
    // GoogleTest builds a new fixture for each test, so no rows carry over between tests. The two
    // references below are bound into this member and must stay declared after it.
    LocalStoreOver store{GetParam()};
    ManualClock& clock = store.clock;
    LocalDatabase& db = store.db();

    // Use it only for ids that must be present, as it takes the value without a check.
    // Soft-deleted rows are found as well, because the lookup is by id.
    Json stored(const char* id) { return db.getById(LocalEntityType::student, QString::fromLatin1(id)).value(); }
};

// Defaults are filled in when a row is first stored. A later put is a merge that adds no stamps of
// its own.
TEST_P(LocalDatabaseTest, FirstPutAppliesTheDefaultsAndALaterPutChangesOnlyWhatItWrites) {
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"name", "X"}}));
    const Json first = stored("a");
    // The stamp is local time as ISO text with milliseconds and no zone suffix; the .125 comes
    // from the 125 ms in storeStart.
    EXPECT_EQ(first["createdAt"], "2026-03-14T09:30:00.125");
    EXPECT_EQ(first["updatedAt"], first["createdAt"]);
    EXPECT_EQ(first["dirty"], false);
    EXPECT_EQ(first["syncStatus"], "pending");
    EXPECT_EQ(first["version"], 1);

    // Moves the clock to 09:31:00.125, so a put that refreshed updatedAt by itself would show up
    // in the comparison below.
    clock.advanceSeconds(60);
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"name", "Y"}}));
    // The whole row is compared, with only the name replaced, so a change to any other field fails
    // the test too.
    Json expected = first;
    expected["name"] = "Y";
    EXPECT_EQ(stored("a"), expected);
}

// A key with a null value counts as written and overwrites; a key that is absent leaves the stored
// field alone.
TEST_P(LocalDatabaseTest, AWrittenNullReplacesTheStoredValueAndUnwrittenFieldsStay) {
    // The values true and "synced" differ from the defaults false and "pending", so defaults
    // applied again by the second put would be noticed.
    ASSERT_TRUE(db.put(LocalEntityType::student,
                       {{"id", "a"}, {"name", "X"}, {"phone", "123"}, {"dirty", true}, {"syncStatus", "synced"}}));
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"phone", nullptr}, {"updatedAt", "2030-01-01"}}));
    const Json row = stored("a");
    EXPECT_TRUE(row["phone"].is_null());
    EXPECT_EQ(row["name"], "X");
    EXPECT_EQ(row["dirty"], true);
    EXPECT_EQ(row["syncStatus"], "synced");
    // An updatedAt given by the caller is stored as it stands, even in a shorter form than the
    // store's own stamps.
    EXPECT_EQ(row["updatedAt"], "2030-01-01");
}

TEST_P(LocalDatabaseTest, PutRefusesRowsWithoutAUsableIdAndChangesNothing) {
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"name", "X"}}));
    // Missing, null and empty ids, and a value that is not an object, are all refused with the
    // same message.
    for (const Json& row : {Json{{"name", "no id"}}, Json{{"id", nullptr}}, Json{{"id", ""}}, Json::array()}) {
        const auto result = db.put(LocalEntityType::student, row);
        ASSERT_FALSE(result) << row.dump();
        EXPECT_EQ(result.failure().message, "Local entity requires id");
    }
    // A numeric id is not turned into the text "7"; it fails with a message of a different kind
    // from the one for a missing id.
    const auto numeric = db.put(LocalEntityType::student, {{"id", 7}});
    ASSERT_FALSE(numeric);
    EXPECT_TRUE(numeric.failure().message.startsWith("type error")) << numeric.failure().message.toStdString();

    // The bytes 0xff and 0xfe never occur in UTF-8, so this name cannot be stored as text. The id
    // is good, which shows that one bad field refuses the whole row.
    const auto badText = db.put(LocalEntityType::student, {{"id", "b"}, {"name", std::string("\xff\xfe")}});
    EXPECT_FALSE(badText);
    EXPECT_EQ(db.getAll(LocalEntityType::student).size(), 1u);
    EXPECT_FALSE(db.getById(LocalEntityType::student, "b"));
}

// A batch is more lenient than a single put about a missing or null id, which it skips, but an
// empty id still fails it. Rows that repeat an id are merged in order.
TEST_P(LocalDatabaseTest, PutAllSkipsRowsWithoutIdMergesRepeatsAndFailsWholeOnABadRow) {
    ASSERT_TRUE(db.putAll(LocalEntityType::fee, {Json{{"id", "1"}, {"name", "one"}}, Json{{"name", "skipped"}},
                                                 Json{{"id", nullptr}}, Json{{"id", "1"}, {"amount", 5}}}));
    // Four rows go in: two are skipped for want of an id and two share the id "1", which leaves
    // one row holding both the name and the amount.
    EXPECT_EQ(db.count(LocalEntityType::fee), 1);
    const Json row = db.getById(LocalEntityType::fee, "1").value();
    EXPECT_EQ(row["name"], "one");
    EXPECT_EQ(row["amount"], 5);
    EXPECT_EQ(row["syncStatus"], "pending");

    // The good row stands ahead of the bad one on purpose: a store that wrote row by row would
    // already have kept "2" when it reached the empty id.
    const auto failed = db.putAll(LocalEntityType::fee, {Json{{"id", "2"}}, Json{{"id", ""}}});
    EXPECT_FALSE(failed);
    EXPECT_FALSE(db.getById(LocalEntityType::fee, "2"));
}

// Rows of cloud values written straight to their text are the rows their normalised JSON gives, byte
// for byte: on a first write, over a stored row and repeated in one batch.
TEST_P(LocalDatabaseTest, PutAllDocumentsStoresWhatPutAllOfTheNormalisedRowsStores) {
    // The last three digits, 456, are microseconds below a whole millisecond, so both ways of
    // writing must treat the finer part of a time alike.
    const Timestamp at = Timestamp::fromMicrosSinceEpoch(1'770'000'000'123'456);
    // Puts times, nulls and empty containers below the top level, where a writer has to recurse to
    // handle them.
    const DocumentMap nested{{QStringLiteral("when"), Timestamp::fromMillisSinceEpoch(1'600'000'000'000)},
                             {QStringLiteral("list"), DocumentList{1, QStringLiteral("two"), nullptr, at}},
                             {QStringLiteral("empty"), DocumentMap()},
                             {QStringLiteral("none"), DocumentList()}};
    // The values are ones that two writers could easily spell differently: quotes, backslashes,
    // control characters, text beyond ASCII, and nulls on fields that have defaults. The big
    // integer is -(2^53 + 1); passed through a double it would end in 992 instead of 993. The id
    // s2 comes twice, so its second row merges into the first within the batch.
    const std::vector<DocumentMap> rows = {
        {{QStringLiteral("id"), QStringLiteral("s1")},
         {QStringLiteral("name"), QStringLiteral("Ananyā \"Ann\" \\ शर्मा 😀\t\n\x01/")},
         {QStringLiteral("updatedAt"), at},
         {QStringLiteral("createdAt"), nullptr},
         {QStringLiteral("payload"), nested},
         {QStringLiteral("big"), qint64{-9'007'199'254'740'993}},
         {QStringLiteral("ratio"), 0.1},
         {QStringLiteral("huge"), 1e300},
         {QStringLiteral("negativeZero"), -0.0},
         {QStringLiteral("flag"), true},
         {QStringLiteral("dirty"), false},
         {QStringLiteral("syncStatus"), QStringLiteral("synced")}},
        {{QStringLiteral("id"), QStringLiteral("s2")}, {QStringLiteral("version"), nullptr}},
        {{QStringLiteral("name"), QStringLiteral("no id: skipped")}},
        {{QStringLiteral("id"), QStringLiteral("s2")}, {QStringLiteral("extra"), at}},
    };
    // The reference side: the same rows turned into JSON first and then stored through the
    // ordinary putAll.
    std::vector<Json> normalised;
    for (const auto& row : rows)
        normalised.push_back(EntityJsonCodec::normalize(row));

    // A second store on the same backend, with a folder and clock of its own. Both clocks start at
    // storeStart, so stamps agree as long as the two are advanced together.
    LocalStoreOver direct{GetParam()};
    // The first pass stores new rows; the second writes the same batch over rows that are already
    // there.
    for (int write = 0; write < 2; ++write) {
        ASSERT_TRUE(db.putAll(LocalEntityType::student, normalised));
        ASSERT_TRUE(direct.db().putAllDocuments(LocalEntityType::student, rows));
        // The dumped text is compared rather than the values, because by value -0.0 and 0.0 are
        // equal and such a difference would go unseen.
        for (const char* id : {"s1", "s2"})
            EXPECT_EQ(direct.db().getById(LocalEntityType::student, QString::fromLatin1(id)).value().dump(),
                      stored(id).dump())
                << id << " on write " << write;
        clock.advanceSeconds(5);
        direct.clock.advanceSeconds(5);
    }
    // Four documents give two rows: one has no id and is skipped, and two share s2.
    EXPECT_EQ(direct.db().count(LocalEntityType::student), 2);

    // The document s3 is valid and comes first, yet it must not remain once the numeric id after
    // it has failed the batch.
    const auto refused = direct.db().putAllDocuments(
        LocalEntityType::student, {{{QStringLiteral("id"), QStringLiteral("s3")}}, {{QStringLiteral("id"), 7}}});
    ASSERT_FALSE(refused);
    // Compared with putAll's own failure instead of a fixed text, so the wording may change as
    // long as both calls change together.
    EXPECT_EQ(refused.failure().message, db.putAll(LocalEntityType::student, {Json{{"id", 7}}}).failure().message);
    EXPECT_FALSE(direct.db().getById(LocalEntityType::student, QStringLiteral("s3")));
}

// Checks both directions: neither the caller's object after a put nor a row that was read gives
// access to the stored one.
TEST_P(LocalDatabaseTest, RowsHandedOutAreCopies) {
    Json row{{"id", "a"}, {"name", "X"}};
    ASSERT_TRUE(db.put(LocalEntityType::student, row));
    row["name"] = "changed by the caller";
    Json copy = stored("a");
    copy["name"] = "changed again";
    EXPECT_EQ(stored("a")["name"], "X");
}

// A soft delete keeps the row and marks it, so a lookup by id still returns it while count and
// getAll leave it out.
TEST_P(LocalDatabaseTest, SoftDeletedRowsAreFoundByIdOnly) {
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"name", "Alice"}, {"schoolId", "s1"}}));
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "b"}, {"name", "Bob"}, {"schoolId", "s1"}}));
    clock.advanceSeconds(5);
    db.softDelete(LocalEntityType::student, "a");
    // A soft delete of an unknown id must do nothing, and above all must not create a row that
    // holds only the deletion mark.
    db.softDelete(LocalEntityType::student, "missing");

    const Json row = stored("a");
    // The start time 09:30:00.125 plus the 5 seconds advanced above. Unlike put, a soft delete
    // sets updatedAt itself, to the same stamp.
    EXPECT_EQ(row["deletedAt"], "2026-03-14T09:30:05.125");
    EXPECT_EQ(row["updatedAt"], row["deletedAt"]);
    // The row was stored with the default false, so this true was set by the soft delete.
    EXPECT_EQ(row["dirty"], true);
    EXPECT_EQ(row["syncStatus"], "pending");
    EXPECT_EQ(db.count(LocalEntityType::student), 1);
    ASSERT_EQ(db.getAll(LocalEntityType::student, QString("s1")).size(), 1u);
    EXPECT_EQ(db.getAll(LocalEntityType::student)[0]["id"], "b");
    EXPECT_FALSE(db.getById(LocalEntityType::student, "missing"));
}

TEST_P(LocalDatabaseTest, MarkCleanAndHardDelete) {
    // The classId gives the index an entry, so that the hard delete below has something to remove
    // there.
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"dirty", true}, {"classId", "c1"}}));
    db.markClean(LocalEntityType::student, "a");
    EXPECT_EQ(stored("a")["dirty"], false);
    EXPECT_EQ(stored("a")["syncStatus"], "synced");

    db.hardDelete(LocalEntityType::student, "a");
    EXPECT_FALSE(db.getById(LocalEntityType::student, "a"));
    EXPECT_TRUE(db.indexedIds(LocalEntityType::student, "classId", "c1").empty());
    // Marking a removed id clean must not bring the row back.
    db.markClean(LocalEntityType::student, "a");
    EXPECT_FALSE(db.getById(LocalEntityType::student, "a"));
}

// The index keeps field values as lower-case text, so "C-1" and "c-1" share one key and the number
// 42 is found as "42". A null is not indexed, not even under the text "null".
TEST_P(LocalDatabaseTest, TheIndexFollowsEveryWriteInLowerCase) {
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"classId", "C-1"}, {"status", nullptr}}));
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "b"}, {"classId", "c-1"}, {"admissionNo", 42}}));
    EXPECT_EQ(db.indexedIds(LocalEntityType::student, "classId", "c-1"), (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(db.indexedIds(LocalEntityType::student, "admissionNo", "42"), std::vector<QString>{"b"});
    EXPECT_TRUE(db.indexedIds(LocalEntityType::student, "status", "null").empty());

    // A changed value has to move the id: it leaves the entry for c-1, where only b remains, and
    // appears under c-2.
    ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", "a"}, {"classId", "C-2"}}));
    EXPECT_EQ(db.indexedIds(LocalEntityType::student, "classId", "c-1"), std::vector<QString>{"b"});
    EXPECT_EQ(db.indexedIds(LocalEntityType::student, "classId", "c-2"), std::vector<QString>{"a"});
    // Entries are kept apart by entity type, so a student's class is not found among teachers.
    EXPECT_TRUE(db.indexedIds(LocalEntityType::teacher, "classId", "c-2").empty());
}

TEST_P(LocalDatabaseTest, OrderOfFirstStorageSurvivesUpdatesAndRemovals) {
    // Enough removals to squeeze the holes out of the stored order.
    std::vector<Json> rows;
    // One fixed updatedAt for all rows makes them tie, so the order read back is the stored order
    // alone.
    for (int i = 0; i < 3000; ++i)
        rows.push_back(Json{{"id", std::to_string(i)}, {"updatedAt", "same"}});
    ASSERT_TRUE(db.putAll(LocalEntityType::attendance, rows));
    for (int i = 0; i < 2990; ++i)
        db.hardDelete(LocalEntityType::attendance, QString::number(i));
    // An update leaves the row where it was, between 2994 and 2996. As put does not refresh
    // updatedAt, the tie holds as well.
    ASSERT_TRUE(db.put(LocalEntityType::attendance, {{"id", "2995"}, {"note", "changed"}}));
    // The id 0 was removed above, so it counts as a new row and goes to the end instead of taking
    // its old place.
    ASSERT_TRUE(db.put(LocalEntityType::attendance, {{"id", "0"}, {"updatedAt", "same"}}));
    std::vector<std::string> ids;
    for (const auto& row : db.getAll(LocalEntityType::attendance))
        ids.push_back(row["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"2990", "2991", "2992", "2993", "2994", "2995", "2996", "2997", "2998",
                                             "2999", "0"}));
}

// Copies the values behind a snapshot's row pointers so that they can be compared with the rows
// getAll returns. The pointers must still be valid during the call.
std::vector<Json> valuesOf(const std::vector<const LocalRow*>& rows) {
    std::vector<Json> values;
    for (const LocalRow* row : rows)
        values.push_back(row->value());
    return values;
}

// Content, order and encoding of a snapshot stay fixed, whatever is written to the table
// afterwards.
TEST_P(LocalDatabaseTest, ASnapshotKeepsTheTableAsItWasTakenWhileTheTableChanges) {
    std::vector<Json> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back(Json{{"id", std::to_string(i)}, {"name", "n" + std::to_string(i)}, {"updatedAt", "same"}});
    ASSERT_TRUE(db.putAll(LocalEntityType::attendance, rows));
    // Taken through the live table before any change; it is what both snapshots must still give at
    // the end.
    const std::vector<Json> before = db.getAll(LocalEntityType::attendance);
    const LocalTableSnapshot taken = db.snapshot(LocalEntityType::attendance);
    // A copy is held to the same promise as the snapshot it was made from.
    const LocalTableSnapshot copy = taken;
    const QByteArray encoded = taken.encode();

    // Every kind of change, and enough removals to squeeze the table's slots.
    ASSERT_TRUE(db.put(LocalEntityType::attendance, {{"id", "2995"}, {"name", "changed"}}));
    ASSERT_TRUE(db.put(LocalEntityType::attendance, {{"id", "new"}, {"updatedAt", "same"}}));
    db.softDelete(LocalEntityType::attendance, "2996");
    db.markClean(LocalEntityType::attendance, "2997");
    for (int i = 0; i < 2990; ++i)
        db.hardDelete(LocalEntityType::attendance, QString::number(i));

    EXPECT_EQ(taken.size(), 3000u);
    EXPECT_EQ(valuesOf(taken.query(LocalQuery{})), before);
    EXPECT_EQ(valuesOf(copy.query(LocalQuery{})), before);
    EXPECT_EQ(taken.encode(), encoded) << "a rewrite under way writes the table as it was taken";
    const LocalTableSnapshot now = db.snapshot(LocalEntityType::attendance);
    // Of 3000 rows 2990 are removed, which leaves 10, and "new" makes 11. The soft-deleted 2996 is
    // included in this size, while the query in the next check leaves it out and gives 10 rows.
    EXPECT_EQ(now.size(), 11u);
    EXPECT_EQ(valuesOf(now.query(LocalQuery{})), db.getAll(LocalEntityType::attendance));
    EXPECT_EQ(db.getById(LocalEntityType::attendance, "2995").value()["name"], "changed");
}

// Runs each test of the suite once per backend, under names such as
// Backends/LocalDatabaseTest.MarkCleanAndHardDelete/memory.
INSTANTIATE_TEST_SUITE_P(Backends, LocalDatabaseTest, ::testing::ValuesIn(localStoreBackends), localStoreBackendName);

// ---- query rules --------------------------------------------------------------------------------

struct QueryCase {
    const char* name;
    std::vector<Json> rows;
    LocalQuery query;
    // Compared in order, so a case checks the sorting as well as the selection.
    std::vector<std::string> expectedIds;

    // These tests are numbered, not named, so this text is what tells in a failure which case it
    // was.
    friend void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }
};

// Filters compare typed values: 2 matches 2.0 but not the text "2", and false does not match
// "false". A null filter also matches rows that lack the field, and text must agree in case.
LocalQuery withFilters(Json filters) {
    LocalQuery query;
    query.filters = std::move(filters);
    return query;
}

// Read as UTF-8 because some cases search beyond ASCII. The search trims the text and ignores
// case, so "  ari  " finds both MARIA and Mario; with several fields, a match in one is enough.
LocalQuery withSearch(const char* text, QStringList fields = {QStringLiteral("name")}) {
    LocalQuery query;
    query.search = QString::fromUtf8(text);
    query.searchFields = std::move(fields);
    return query;
}

LocalQuery withSchool(const char* school) {
    LocalQuery query;
    query.schoolId = QString::fromLatin1(school);
    return query;
}

LocalQuery withLimit(int limit) {
    LocalQuery query;
    query.limit = limit;
    return query;
}

// The offset counts matches from the newest. With dates that order the rows as 2, 4, 3, 5, 1, an
// offset of 1 and a limit of 2 give 4 and 3.
LocalQuery withPage(int offset, int limit) {
    LocalQuery query;
    query.offset = offset;
    query.limit = limit;
    return query;
}

// Unless a case sets updatedAt, its rows share one fixed time, so they tie and come back in the
// order they were written. That is why expected ids often just follow the input.
Json row(const char* id, Json fields = Json::object()) {
    fields["id"] = id;
    if (!fields.contains("updatedAt")) fields["updatedAt"] = "2026-01-01T00:00:00.000";
    return fields;
}

// Separate from the rules fixture because these tests take only a backend; as part of it they
// would be repeated for each query case.
class LocalQueryPages : public ::testing::TestWithParam<LocalStoreBackend> {};
class LocalQueryIndex : public ::testing::TestWithParam<LocalStoreBackend> {};
class LocalQueryRules : public ::testing::TestWithParam<std::tuple<LocalStoreBackend, QueryCase>> {};

// Runs each case twice, over the live table and over a snapshot of it, since both must follow the
// same rules.
TEST_P(LocalQueryRules, ReturnsTheMatchingRowsNewestFirst) {
    const auto& [backend, c] = GetParam();
    LocalStoreOver store(backend);
    LocalDatabase& db = store.db();
    ASSERT_TRUE(db.putAll(LocalEntityType::student, c.rows));
    std::vector<std::string> ids;
    for (const auto& found : db.query(LocalEntityType::student, c.query))
        ids.push_back(found["id"]);
    EXPECT_EQ(ids, c.expectedIds);

    // The snapshot stays alive until the loop over the row pointers from its query has ended.
    const LocalTableSnapshot snapshot = db.snapshot(LocalEntityType::student);
    std::vector<std::string> snapshotIds;
    for (const LocalRow* found : snapshot.query(c.query))
        snapshotIds.push_back(found->value()["id"]);
    EXPECT_EQ(snapshotIds, c.expectedIds) << "the same query over a snapshot";
}

// Combine pairs each backend with each case. No name function is passed, so the tests get running
// numbers: the case names contain blanks and commas, which GoogleTest does not accept in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalQueryRules,
    ::testing::Combine(
        ::testing::ValuesIn(localStoreBackends),
        ::testing::Values(
            QueryCase{"a boolean filter never equals text",
                      {row("a", {{"archived", "false"}}), row("b", {{"archived", false}})},
                      withFilters({{"archived", false}}),
                      {"b"}},
            QueryCase{"numbers compare by value",
                      {row("a", {{"n", 2.0}}), row("b", {{"n", "2"}})},
                      withFilters({{"n", 2}}),
                      {"a"}},
            QueryCase{"a null filter matches a missing or null field",
                      {row("a"), row("b", {{"n", nullptr}}), row("c", {{"n", 0}})},
                      withFilters({{"n", nullptr}}),
                      {"a", "b"}},
            QueryCase{"every filter pair must hold",
                      {row("a", {{"classId", "c1"}, {"sectionId", "s1"}}),
                       row("b", {{"classId", "c1"}, {"sectionId", "s2"}})},
                      withFilters({{"classId", "c1"}, {"sectionId", "s2"}}),
                      {"b"}},
            QueryCase{"a text filter is exact, not case-blind",
                      {row("a", {{"status", "Active"}}), row("b", {{"status", "active"}})},
                      withFilters({{"status", "active"}}),
                      {"b"}},
            QueryCase{"the school must equal as text",
                      {row("a", {{"schoolId", "s1"}}), row("b", {{"schoolId", "s2"}}), row("c")},
                      withSchool("s1"),
                      {"a"}},
            QueryCase{"an unknown school finds nothing", {row("a", {{"schoolId", "s1"}})}, withSchool("s9"), {}},
            QueryCase{
                "the search falls back to the payload field",
                {row("a", {{"admissionNo", "A-1"}, {"payload", {{"name", "Alice"}}}}), row("b", {{"name", "Bob"}})},
                withSearch("ali", {"name", "admissionNo"}),
                {"a"}},
            QueryCase{"the search ignores case and surrounding blanks",
                      {row("a", {{"name", "MARIA"}}), row("b", {{"name", "Mario"}}), row("c", {{"name", "Zoë Ärger"}})},
                      withSearch("  ari  "),
                      {"a", "b"}},
            QueryCase{"non-ASCII text is compared in lower case",
                      {row("a", {{"name", "ZOË ÄRGER"}}), row("b", {{"name", "Zoe"}})},
                      withSearch("zoë"),
                      {"a"}},
            QueryCase{
                "any search field may match; numbers match as text",
                {row("a", {{"name", "X"}, {"admissionNo", 1042}}), row("b", {{"name", "Y"}, {"admissionNo", 77}})},
                withSearch("104", {"name", "admissionNo"}),
                {"a"}},
            QueryCase{"a blank search keeps every row", {row("a"), row("b")}, withSearch("   "), {"a", "b"}},
            QueryCase{"a missing field never matches", {row("a", {{"payload", "not an object"}})}, withSearch("a"), {}},
            QueryCase{"soft-deleted rows are left out",
                      {row("a", {{"deletedAt", "2026-01-02"}}), row("b", {{"deletedAt", nullptr}})},
                      LocalQuery{},
                      {"b"}},
            QueryCase{"newest updatedAt text first, equal ones in stored order",
                      {row("old", {{"updatedAt", "2026-01-01"}}), row("new", {{"updatedAt", "2026-02-01"}}),
                       row("tie", {{"updatedAt", "2026-01-01"}})},
                      LocalQuery{},
                      {"new", "old", "tie"}},
            QueryCase{"limit keeps the newest",
                      {row("1", {{"updatedAt", "2026-01-01"}}), row("2", {{"updatedAt", "2026-01-05"}}),
                       row("3", {{"updatedAt", "2026-01-03"}}), row("4", {{"updatedAt", "2026-01-04"}}),
                       row("5", {{"updatedAt", "2026-01-02"}})},
                      withLimit(2),
                      {"2", "4"}},
            QueryCase{"a limit of zero or less returns nothing", {row("a")}, withLimit(0), {}},
            QueryCase{"an offset skips the newest matches",
                      {row("1", {{"updatedAt", "2026-01-01"}}), row("2", {{"updatedAt", "2026-01-05"}}),
                       row("3", {{"updatedAt", "2026-01-03"}}), row("4", {{"updatedAt", "2026-01-04"}}),
                       row("5", {{"updatedAt", "2026-01-02"}})},
                      withPage(1, 2),
                      {"4", "3"}},
            QueryCase{"an offset at or past the end returns nothing", {row("a"), row("b")}, withPage(2, 5), {}},
            QueryCase{"a negative offset counts as none", {row("a"), row("b")}, withPage(-3, 1), {"a"}})));

TEST_P(LocalQueryPages, PagesAtGrowingOffsetsGiveEveryMatchOnceInOrder) {
    LocalStoreOver store(GetParam());
    LocalDatabase& db = store.db();
    // The 250 rows share five times, 50 rows to each. For i from 0 to 4 the term (i * 7) % 5 gives
    // 0, 2, 4, 1, 3, so neighbours in stored order fall into different groups.
    std::vector<Json> rows;
    // Few distinct times, so that most of the order comes from the stored order of equal times.
    for (int i = 0; i < 250; ++i)
        rows.push_back(Json{{"id", std::to_string(i)}, {"updatedAt", std::to_string(1000 + (i * 7) % 5)}});
    ASSERT_TRUE(db.putAll(LocalEntityType::student, rows));
    // The soft delete stamps updatedAt with a text starting "2026", which sorts above "1004". If
    // the row were not left out it would be the first match and shift every page by one.
    db.softDelete(LocalEntityType::student, "17");
    const std::vector<Json> whole = db.getAll(LocalEntityType::student);
    ASSERT_EQ(whole.size(), 249u);

    // The sizes cover different endings for 249 matches: 7 leaves a last page of 4, 100 leaves one
    // of 49, 249 fills one page exactly, and 400 holds everything in a single short page.
    for (const int pageSize : {1, 7, 100, 249, 400}) {
        std::vector<Json> paged;
        // A page shorter than asked for ends the loop. When the matches fill the last page
        // exactly, as with size 249, one more query returns an empty page and stops it.
        for (int offset = 0;; offset += pageSize) {
            const auto page = db.query(LocalEntityType::student, withPage(offset, pageSize));
            paged.insert(paged.end(), page.begin(), page.end());
            if (page.size() < static_cast<std::size_t>(pageSize)) break;
        }
        EXPECT_EQ(paged, whole) << "page size " << pageSize;
    }
}

TEST_P(LocalQueryIndex, NarrowedAndFullScansAgree) {
    LocalStoreOver store(GetParam());
    LocalDatabase& db = store.db();
    std::vector<Json> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(Json{{"id", std::to_string(i)},
                            {"schoolId", i % 10 == 0 ? "small" : "big"},
                            {"classId", i % 2 == 0 ? "Even" : "odd"},
                            {"updatedAt", std::to_string(1000 + i % 7)}});
    ASSERT_TRUE(db.putAll(LocalEntityType::student, rows));
    db.softDelete(LocalEntityType::student, "10");

    LocalQuery narrow = withSchool("small");
    narrow.filters = {{"classId", "Even"}};
    // Worked out by hand from the unfiltered list, which keeps its order, so the query is checked
    // for both content and sorting.
    std::vector<Json> expected;
    for (const auto& candidate : db.getAll(LocalEntityType::student))
        if (candidate["schoolId"] == "small" && candidate["classId"] == "Even") expected.push_back(candidate);
    EXPECT_EQ(db.query(LocalEntityType::student, narrow), expected);
    // Multiples of 10 below 200 give 20 rows of the small school, all with an even number and so
    // in class "Even"; row 10 is soft-deleted, which leaves 19.
    EXPECT_EQ(expected.size(), 19u);

    // The index holds this class under the lower-case key "even", but a filter is exact.
    // Candidates found through the index must therefore still be compared with the stored text
    // "Even".
    narrow.filters = {{"classId", "even"}};
    EXPECT_TRUE(db.query(LocalEntityType::student, narrow).empty());
}

// A name of its own for each row, some renamed on the way, while the index of names grows through
// several tables: after each write the name's query (narrowed by the index) and the index's ids give
// just its row, and a name left behind gives none.
TEST_P(LocalQueryIndex, EachNameFindsItsRowAfterEveryWriteWhileTheIndexGrows) {
    LocalStoreOver store(GetParam());
    LocalDatabase& db = store.db();
    std::vector<std::string> names;
    // Records the name before storing it, so names[i] is what row i should now hold. New rows must
    // come in the order 0, 1, 2 and so on, because the list grows by one entry only when i equals
    // its size.
    const auto write = [&](int i, std::string name) {
        if (i == static_cast<int>(names.size())) names.emplace_back();
        names[static_cast<std::size_t>(i)] = std::move(name);
        return db.put(LocalEntityType::student, {{"id", std::to_string(i)},
                                                 {"name", names[static_cast<std::size_t>(i)]},
                                                 {"classId", "c-" + std::to_string(i % 3)}});
    };
    // The index is asked in lower case, as it keeps its keys, while the query gets the name
    // exactly as it was written.
    const auto expectFoundByName = [&](int i) {
        const QString name = fromStd(names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(db.indexedIds(LocalEntityType::student, "name", name.toLower()),
                  std::vector<QString>{QString::number(i)});
        const auto found = db.query(LocalEntityType::student, withFilters({{"name", toStd(name)}}));
        // Guards found[0] below. Inside a lambda it leaves only the lambda, not the test, which is
        // why the loop looks for failures itself.
        ASSERT_EQ(found.size(), 1u) << toStd(name);
        EXPECT_EQ(found[0]["id"], std::to_string(i));
    };
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(write(i, "Pupil " + std::to_string(i)));
        expectFoundByName(i);
        // A row from the first half of those written so far is checked again each time, so entries
        // made while the index was smaller are covered too. Every fifth round it is renamed first:
        // at i = 4, row 2 becomes "Renamed 4".
        const int earlier = i / 2;
        if (i % 5 == 4) {
            // A copy, because the write on the next line replaces this entry of the list.
            const std::string left = names[static_cast<std::size_t>(earlier)];
            ASSERT_TRUE(write(earlier, "Renamed " + std::to_string(i)));
            EXPECT_TRUE(db.indexedIds(LocalEntityType::student, "name", fromStd(left)).empty()) << left;
        }
        expectFoundByName(earlier);
        // Stops at the first bad row; otherwise one broken step could repeat its failure for
        // thousands of later rows.
        if (::testing::Test::HasFailure()) FAIL() << "after row " << i;
    }
}

// A parameterised suite runs nothing until it is instantiated, so each fixture needs a line of its
// own.
INSTANTIATE_TEST_SUITE_P(Backends, LocalQueryPages, ::testing::ValuesIn(localStoreBackends), localStoreBackendName);
INSTANTIATE_TEST_SUITE_P(Backends, LocalQueryIndex, ::testing::ValuesIn(localStoreBackends), localStoreBackendName);

} // namespace
} // namespace morvik
