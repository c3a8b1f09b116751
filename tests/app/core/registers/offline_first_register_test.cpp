/*
 * Exercises a student register that answers from local rows first, holds local changes in a sync
 * queue and refreshes from the cloud later on the event loop. The earlier tests drive
 * OfflineRegisterStore with hand-made JSON rows. The later ones drive OfflineFirstRegister with a
 * typed pupil, two functions that turn it into a row and a payload, and the options under test.
 * Each test has its own in-memory stack, whose network, clock, cloud and queue it sets or reads.
 * Refreshes wait for the event loop, so a test makes its call, checks what came back at once, and
 * then drains or waits for events.
 */
#include "app/core/registers/offline_first_register.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace morvik {
namespace {

using testing::processEventsUntil;

class OfflineRegisterStoreTest : public ::testing::Test {
protected:
    // The store takes its services from the stack, so the stack has to be built first. A failed
    // build returns here before the store is made, and the test body is then not run.
    void SetUp() override {
        ASSERT_TRUE(offline.build());
        built.emplace(students, OfflineRegisterStore::servicesOf(offline.stack));
    }

    // The middle text is the entity name that queue items carry; a queue item enqueued directly
    // under "student" stores the same row.
    static inline const OfflineRegister students{LocalEntityType::student, QStringLiteral("student"),
                                                 CacheKeys::students};

    // The same name goes into the row's own "name" and into the payload's "firstName", so a test
    // can tell a change of the row from the record that a list hands out.
    static Json row(const QString& id, const char* name, bool dirty = false) {
        return {{"id", toStd(id)},
                {"schoolId", "A"},
                {"name", name},
                {"dirty", dirty},
                {"payload", {{"id", toStd(id)}, {"schoolId", "A"}, {"firstName", name}}}};
    }
    // Reads the row's own name, not the payload's, for an id that has a row.
    QString nameOf(const QString& id) { return fromStd(store.row(id).value()["name"].get<std::string>()); }
    // Asks the cloud itself, so it turns true once an upload has arrived, whatever the local row
    // or queue says. A read that fails counts as not there.
    bool inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::students).doc(id).get();
        return document && document->exists();
    }

    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::optional<OfflineRegisterStore> built;
    OfflineRegisterStore& store = *built;
};

// Two things hold a cloud copy back independently: the dirty flag on the row, and an unfinished
// queue item for its id. Each row here has at most one of them, so every refusal has a single
// cause.
TEST_F(OfflineRegisterStoreTest, ACloudCopyNeverReplacesADirtyRowOrOneWithALiveQueueItem) {
    ASSERT_TRUE(store.putRow(row("clean", "Old")));
    ASSERT_TRUE(store.putRow(row("dirty", "Local", true)));
    ASSERT_TRUE(store.putRow(row("queued", "Queued")));
    // The row itself stays clean; the queue item alone must protect it.
    ASSERT_TRUE(
        store.enqueue("queued", SyncQueueOperation::update, {{"id", "queued"}}, SyncQueuePriority::change, "A"));
    ASSERT_TRUE(store.putRow(row("finished", "Old")));
    const QString done =
        store.enqueue("finished", SyncQueueOperation::update, {{"id", "finished"}}, SyncQueuePriority::change, "A")
            .value();
    // Completing the item ends its hold on the row, which sets "finished" apart from "queued".
    ASSERT_TRUE(offline.stack.syncQueue().markCompleted(done));

    // The value tells whether the copy was stored. A copy held back is a false value, not a
    // failure, so value() can be read in both cases.
    EXPECT_TRUE(store.putCloudRow(row("clean", "Cloud")).value());
    EXPECT_FALSE(store.putCloudRow(row("dirty", "Cloud")).value());
    EXPECT_FALSE(store.putCloudRow(row("queued", "Cloud")).value());
    EXPECT_TRUE(store.putCloudRow(row("finished", "Cloud")).value()) << "a finished item holds nothing back";
    EXPECT_TRUE(store.putCloudRow(row("new", "Cloud")).value());

    // The rows are read again because the answers above do not show that a refused copy left the
    // old row untouched.
    EXPECT_EQ(nameOf("clean"), "Cloud");
    EXPECT_EQ(nameOf("dirty"), "Local");
    EXPECT_EQ(nameOf("queued"), "Queued");
    EXPECT_EQ(nameOf("finished"), "Cloud");
    EXPECT_EQ(nameOf("new"), "Cloud");
    EXPECT_FALSE(store.hasLocalChange("clean").value());
    EXPECT_TRUE(store.hasLocalChange("dirty").value());
}

// Unlike the single copy, a list also returns records to show, so each held-back row has to be
// either replaced by its local version or dropped from the answer.
TEST_F(OfflineRegisterStoreTest, ACloudListKeepsLocalChangesAndShowsThemInItsRecords) {
    ASSERT_TRUE(store.putRow(row("dirty", "Local", true)));
    ASSERT_TRUE(store.putRow(row("deleted", "Gone")));
    // The local delete is a mark on a row that stays, together with a queued removal. Without the
    // hold, the cloud's copy would bring the pupil back before the removal is uploaded.
    store.softDelete("deleted");
    ASSERT_TRUE(
        store.enqueue("deleted", SyncQueueOperation::remove, {{"id", "deleted"}}, SyncQueuePriority::deletion, "A"));
    // This id has a queue item but no row, so there is no local version to show in place of the
    // cloud's.
    ASSERT_TRUE(
        store.enqueue("unknown", SyncQueueOperation::insert, {{"id", "unknown"}}, SyncQueuePriority::change, "A"));

    // Four rows go in and two records come out, in the order given: "fresh" is stored and returned
    // as the cloud has it, and "dirty" is returned with its local payload. The records are the
    // payloads alone, without the row's "dirty" and "name".
    const auto records = store
                             .putCloudRows({row("fresh", "Cloud"), row("dirty", "Cloud"), row("deleted", "Cloud"),
                                            row("unknown", "Cloud")})
                             .value();

    ASSERT_EQ(records.size(), 2u) << "the locally deleted one and the one queued without a row are left out";
    EXPECT_EQ(records[0], (Json{{"id", "fresh"}, {"schoolId", "A"}, {"firstName", "Cloud"}}));
    EXPECT_EQ(records[1], (Json{{"id", "dirty"}, {"schoolId", "A"}, {"firstName", "Local"}}));
    EXPECT_EQ(nameOf("fresh"), "Cloud");
    EXPECT_EQ(nameOf("dirty"), "Local");
    // The deleted row is still readable and kept its own name, so the cloud copy was left out of
    // storage as well as out of the records.
    EXPECT_EQ(nameOf("deleted"), "Gone");
    EXPECT_FALSE(store.row("unknown"));
}

// A whole table is read however long it is: pages of the query's limit, each row once.
TEST_F(OfflineRegisterStoreTest, QueryAllReadsEveryRowPastTheLimitOfAPage) {
    // Seven rows are chosen to meet the page limits below: a limit of 2 needs pages of 2, 2, 2 and
    // 1, a limit of 7 is filled exactly, and 100 leaves one short page.
    for (int n = 0; n < 7; ++n)
        ASSERT_TRUE(store.putRow(row(QStringLiteral("s%1").arg(n), "Pupil")));
    for (const int limit : {2, 7, 100}) {
        LocalQuery query;
        query.schoolId = QStringLiteral("A");
        query.limit = limit;
        QStringList ids;
        for (const Json& found : store.queryAll(query))
            ids << fromStd(found["id"].get<std::string>());
        // Sorting makes the check independent of the order of reading. A list keeps duplicates, so
        // a row read twice fails the comparison just as a missed one does.
        ids.sort();
        EXPECT_EQ(ids, QStringList({"s0", "s1", "s2", "s3", "s4", "s5", "s6"})) << "a page of " << limit;
    }
}

// School B is filled exactly like A and serves as the control: clearing the whole cache would also
// empty A, but would fail the last two checks.
TEST_F(OfflineRegisterStoreTest, InvalidatingASchoolRemovesItsListAndDashboardOnly) {
    AppCache& cache = offline.stack.cache();
    for (const QString school : {"A", "B"}) {
        ASSERT_TRUE(store.cacheList(school, {Json{{"id", "x"}}}));
        ASSERT_TRUE(cache.cacheDashboard(school, Json{{"students", 1}}));
    }
    // Shows that the list was there beforehand; otherwise its absence after the invalidation would
    // prove nothing.
    ASSERT_TRUE(store.cachedList("A"));
    EXPECT_EQ(*store.cachedList("A"), (Json::array({Json{{"id", "x"}}})));

    ASSERT_TRUE(store.invalidateCache("A"));

    EXPECT_FALSE(store.cachedList("A"));
    EXPECT_FALSE(cache.dashboard("A"));
    EXPECT_TRUE(store.cachedList("B"));
    EXPECT_TRUE(cache.dashboard("B"));
}

TEST_F(OfflineRegisterStoreTest, ABackgroundRefreshReadsLaterThenSyncsTheSchoolWhenTheReadSucceeded) {
    // A sync still running could upload the item queued next, and its presence in the cloud would
    // then say nothing about the refresh.
    ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    ASSERT_TRUE(store.enqueue("s1", SyncQueueOperation::insert,
                              {{"id", "s1"}, {"schoolId", "A"}, {"firstName", "Asha"}}, SyncQueuePriority::change,
                              "A"));
    // Counts over both refreshes: 1 after the failed one and 2 after the one that succeeds.
    int reads = 0;
    testing::ConsoleCapture console;
    // The read refers to this test's local variables, so the events are drained before the test
    // goes on to its next step.
    store.refreshInBackground(
        [&]() -> FailureOr<void> {
            ++reads;
            return NetworkFailure(QStringLiteral("unavailable"));
        },
        QStringLiteral("A"));
    EXPECT_EQ(reads, 0) << "nothing runs inside the call";
    testing::drainEvents();
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(inCloud("s1")) << "a failed read starts no sync";

    // The comma expression counts the read and then returns success. The item queued at the start
    // is still waiting, and this refresh's sync of school A uploads it.
    store.refreshInBackground([&]() -> FailureOr<void> { return ++reads, FailureOr<void>{}; }, QStringLiteral("A"));
    EXPECT_TRUE(processEventsUntil([&] { return inCloud("s1"); }));
    EXPECT_EQ(reads, 2);
}

// The read fails as in the test before, but the option passed last makes the sync run anyway, so
// local changes still go out when the cloud list cannot be read.
TEST_F(OfflineRegisterStoreTest, ARefreshAskedToSyncAlwaysSyncsAfterAFailedReadAndStillReportsIt) {
    ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    ASSERT_TRUE(store.enqueue("s1", SyncQueueOperation::insert,
                              {{"id", "s1"}, {"schoolId", "A"}, {"firstName", "Asha"}}, SyncQueuePriority::change,
                              "A"));
    testing::ConsoleCapture console;
    store.refreshInBackground([]() -> FailureOr<void> { return NetworkFailure(QStringLiteral("unavailable")); },
                              QStringLiteral("A"), SyncAfterRead::always);
    EXPECT_TRUE(processEventsUntil([&] { return inCloud("s1"); }));
    // The sync that follows must not hide the failed read, which no caller receives and which is
    // therefore looked for in the console output.
    EXPECT_FALSE(console.matching("Hybrid silent refresh failed").isEmpty());
}

// The refresh is still waiting when the inner scope ends and destroys the store. It must then be
// dropped, since running it later would use a store that no longer exists.
TEST_F(OfflineRegisterStoreTest, NoRefreshRunsOnceTheStoreHasGone) {
    int reads = 0;
    {
        OfflineRegisterStore shortLived{students, OfflineRegisterStore::servicesOf(offline.stack)};
        shortLived.refreshInBackground([&]() -> FailureOr<void> { return ++reads, FailureOr<void>{}; }, std::nullopt);
    }
    testing::drainEvents();
    EXPECT_EQ(reads, 0);
}

// A small record of the register kind of these tests.
struct RegisterPupil {
    QString id;
    // The default lets the cases below name only an id and still belong to the school they use.
    QString schoolId = QStringLiteral("A");
    QString name;
    bool archived = false;
    // Empty for a pupil that carries no time of change; the row and the payload treat that
    // differently.
    std::optional<PreciseDateTime> updatedAt;

    // Lets whole lists be compared field by field, which is how the list tests tell the local
    // answer from the cloud's.
    bool operator==(const RegisterPupil&) const = default;
};

// The record as it is sent to the cloud. It takes updatedAt as the pupil holds it and does not
// fall back to the current time.
Json registerPupilJson(const RegisterPupil& pupil) {
    return {{"id", toStd(pupil.id)},
            {"schoolId", toStd(pupil.schoolId)},
            {"firstName", toStd(pupil.name)},
            {"archived", pupil.archived},
            {"updatedAt", textOrNull(isoDateTimeText(pupil.updatedAt))}};
}

// The local row around the payload. A pupil without updatedAt gets "now" in the row alone, so row
// and payload can differ there. The dirty flag comes from the caller, because the record itself
// does not know whether it was uploaded.
Json registerPupilRow(const RegisterPupil& pupil, bool dirty, const QDateTime& now) {
    return {{"id", toStd(pupil.id)},
            {"schoolId", toStd(pupil.schoolId)},
            {"name", toStd(pupil.name)},
            {"dirty", dirty},
            {"updatedAt", toStd(isoDateTimeText(pupil.updatedAt.value_or(PreciseDateTime(now))))},
            {"payload", registerPupilJson(pupil)}};
}

using PupilRegister = OfflineFirstRegister<RegisterPupil>;
using PupilList = std::vector<RegisterPupil>;

// Leaves the register to each test, because the options it is made with are often what the test is
// about.
class OfflineFirstRegisterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(offline.build()); }

    // Call it after SetUp, since the services come from the built stack. With no options given,
    // the register runs on its defaults.
    PupilRegister makeRegister(OfflineRegisterOptions options = {}) {
        return PupilRegister({LocalEntityType::student, QStringLiteral("student"), CacheKeys::students},
                             OfflineRegisterStore::servicesOf(offline.stack),
                             {.row = registerPupilRow, .payload = registerPupilJson}, options);
    }
    // The live and finished queue items of an entity, oldest first.
    std::vector<SyncQueueItemModel> itemsOf(const QString& entityId) {
        std::vector<SyncQueueItemModel> items;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityId == entityId) items.push_back(std::move(item));
        // The sort is stable, so items created at the same instant keep the order in which the
        // queue gave them; several tests queue changes without advancing the clock.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
        return items;
    }
    bool inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::students).doc(id).get();
        return document && document->exists();
    }

    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

// Names the source of the answer as well as its success, because two failures with different texts
// can compete.
enum class ListReadOutcome { localList, cloudList, localFailure, cloudFailure };

struct ListReadCase {
    const char* name;
    bool online;
    bool localFails;
    bool localEmpty;
    bool cloudFails;
    ListReadOutcome outcome;
    // Cloud reads made before readList returns. The refresh that follows online is counted
    // separately at the end of the test.
    int foregroundReads;
};

class OfflineFirstRegisterListRead : public OfflineFirstRegisterTest,
                                     public ::testing::WithParamInterface<ListReadCase> {};

// The three functions given to readList are the local read, the cloud read and the step that keeps
// a cloud list. Online with an empty local list, the local read gives nothing, the cloud read runs
// once, its list is kept and returned, and the later refresh brings the reads to 2.
TEST_P(OfflineFirstRegisterListRead, AnswersLocallyFirstAndShowsAFailedCloudRead) {
    const auto& c = GetParam();
    offline.network->set(c.online);
    PupilRegister pupils = makeRegister({});
    // The two lists have different ids and names, so equality shows which source answered.
    const PupilList localPupils = c.localEmpty ? PupilList{} : PupilList{{.id = "l1", .name = "Local"}};
    const PupilList cloudPupils{{.id = "c1", .name = "Cloud"}};
    int reads = 0;
    int kept = 0;
    testing::ConsoleCapture console;

    const auto result = pupils.readList(
        [&]() -> FailureOr<PupilList> {
            if (c.localFails) return ServerFailure(QStringLiteral("local store unreadable"));
            return localPupils;
        },
        [&]() -> FailureOr<PupilList> {
            ++reads;
            if (c.cloudFails) return NetworkFailure(QStringLiteral("unavailable"));
            return cloudPupils;
        },
        [&](const PupilList& list) -> FailureOr<PupilList> { return ++kept, list; }, std::nullopt);

    // Has to be checked before events are drained, while the count holds only what the call itself
    // did.
    EXPECT_EQ(reads, c.foregroundReads) << c.name;
    switch (c.outcome) {
    case ListReadOutcome::localList:
        EXPECT_EQ(result.value(), localPupils) << c.name;
        break;
    case ListReadOutcome::cloudList:
        EXPECT_EQ(result.value(), cloudPupils) << c.name;
        // Still before the drain, so this one keep belongs to the foreground read and not to the
        // refresh.
        EXPECT_EQ(kept, 1) << c.name << ": the foreground list is kept";
        break;
    case ListReadOutcome::cloudFailure:
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.failure().message, "unavailable") << c.name;
        break;
    case ListReadOutcome::localFailure:
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.failure().message, "local store unreadable") << c.name;
        break;
    }
    // Runs the waiting refresh. Offline the count stays 0; online it goes from 0 to 1 when local
    // rows answered, and from 1 to 2 when the caller had waited for the cloud, even if that read
    // failed.
    testing::drainEvents();
    EXPECT_EQ(reads, c.foregroundReads + (c.online ? 1 : 0)) << c.name << ": online, one refresh follows";
}

// An empty local list and an unreadable one both make the caller wait for the cloud, but only
// online. When the cloud fails as well, its failure is returned, because an empty list would look
// like a school without pupils.
INSTANTIATE_TEST_SUITE_P(Cases, OfflineFirstRegisterListRead,
                         ::testing::Values(ListReadCase{"offline, the local list alone", false, false, false, false,
                                                        ListReadOutcome::localList, 0},
                                           ListReadCase{"offline, a local failure as it is", false, true, false, false,
                                                        ListReadOutcome::localFailure, 0},
                                           ListReadCase{"online, local rows answer at once", true, false, false, false,
                                                        ListReadOutcome::localList, 0},
                                           ListReadCase{"online, an empty local list waits for the cloud", true, false,
                                                        true, false, ListReadOutcome::cloudList, 1},
                                           ListReadCase{"online, a failed local read waits for the cloud", true, true,
                                                        false, false, ListReadOutcome::cloudList, 1},
                                           ListReadCase{"both failing give the cloud's failure", true, true, false,
                                                        true, ListReadOutcome::cloudFailure, 1},
                                           ListReadCase{"a failed cloud read is shown, not the empty local list", true,
                                                        false, true, true, ListReadOutcome::cloudFailure, 1}));

struct SyncAfterReadCase {
    const char* name;
    SyncAfterRead syncAfter;
    bool cloudFails;
    bool syncs;
};

class OfflineFirstRegisterRefreshSync : public OfflineFirstRegisterTest,
                                        public ::testing::WithParamInterface<SyncAfterReadCase> {};

// The local list has a pupil, so readList answers from it and the cloud read happens in the
// refresh. Whether "s1" then reaches the cloud depends on the option and on how that read ended.
TEST_P(OfflineFirstRegisterRefreshSync, SyncsTheSchoolAfterTheRefreshAsItsOptionSays) {
    const auto& c = GetParam();
    ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    PupilRegister pupils = makeRegister({.syncAfterRead = c.syncAfter});
    ASSERT_TRUE(pupils.store().enqueue("s1", SyncQueueOperation::insert,
                                       {{"id", "s1"}, {"schoolId", "A"}, {"firstName", "Asha"}},
                                       SyncQueuePriority::change, "A"));
    testing::ConsoleCapture console;

    (void)pupils.readList([]() -> FailureOr<PupilList> { return PupilList{{.id = "l1"}}; },
                          [&]() -> FailureOr<PupilList> {
                              if (c.cloudFails) return NetworkFailure(QStringLiteral("unavailable"));
                              return PupilList{};
                          },
                          [](const PupilList& list) -> FailureOr<PupilList> { return list; }, QStringLiteral("A"));

    // An expected upload is waited for. An expected absence cannot be, so the events are drained
    // and the sync manager must also be idle; otherwise the missing document might only be late.
    if (c.syncs) {
        EXPECT_TRUE(processEventsUntil([&] { return inCloud("s1"); })) << c.name;
    } else {
        testing::drainEvents();
        EXPECT_FALSE(offline.stack.syncManager().currentStatus().isRunning) << c.name;
        EXPECT_FALSE(inCloud("s1")) << c.name;
    }
}

// The last two cases both have a failing read and differ in the option alone, so the option is
// what decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineFirstRegisterRefreshSync,
    ::testing::Values(SyncAfterReadCase{"after a read", SyncAfterRead::onSuccess, false, true},
                      SyncAfterReadCase{"not after a failed read", SyncAfterRead::onSuccess, true, false},
                      SyncAfterReadCase{"always, after a failed read too", SyncAfterRead::always, true, true}));

struct CacheOnChangeCase {
    const char* name;
    CacheOnChange cacheOnChange;
    bool cachedAfter;
};

class OfflineFirstRegisterCacheOnChange : public OfflineFirstRegisterTest,
                                          public ::testing::WithParamInterface<CacheOnChangeCase> {};

// Takes the register through the four ways a row changes: a local change, a cloud copy, a local
// delete and a cloud delete. The option has to act alike on each.
TEST_P(OfflineFirstRegisterCacheOnChange, DropsTheSchoolsCacheAsItsOptionSays) {
    const auto& c = GetParam();
    PupilRegister pupils = makeRegister({.cacheOnChange = c.cacheOnChange});
    // Refilled before each step, because with "dropped" the step before has emptied it and the
    // next check would pass without any effect of its own.
    const auto cacheSchool = [&] {
        ASSERT_TRUE(pupils.store().cacheList("A", {Json{{"id", "x"}}}));
        ASSERT_TRUE(offline.stack.cache().cacheDashboard("A", Json{{"students", 1}}));
    };
    const auto cached = [&] {
        return bool(pupils.store().cachedList("A")) && bool(offline.stack.cache().dashboard("A"));
    };

    cacheSchool();
    ASSERT_TRUE(pupils.keepLocalChange({.id = "p1"}, SyncQueueOperation::insert, SyncQueuePriority::change, "A"));
    EXPECT_EQ(cached(), c.cachedAfter) << c.name << ": a local change";
    cacheSchool();
    ASSERT_TRUE(pupils.keepCloudCopy({.id = "p1"}, "A"));
    EXPECT_EQ(cached(), c.cachedAfter) << c.name << ": a cloud copy";
    cacheSchool();
    // No school is passed here, so the row's own school has to tell which cache to drop.
    ASSERT_TRUE(pupils.removeLocally("p1", Json{{"id", "p1"}}));
    EXPECT_EQ(cached(), c.cachedAfter) << c.name << ": a local delete";
    cacheSchool();
    ASSERT_TRUE(pupils.forgetRow("p1", "A"));
    EXPECT_EQ(cached(), c.cachedAfter) << c.name << ": a cloud delete";
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineFirstRegisterCacheOnChange,
                         ::testing::Values(CacheOnChangeCase{"dropped", CacheOnChange::drop, false},
                                           CacheOnChangeCase{"kept", CacheOnChange::keep, true}));

TEST_F(OfflineFirstRegisterTest, ALocalChangeIsADirtyRowAndAQueueItemOfItsOperationAndPriority) {
    PupilRegister pupils = makeRegister();
    const RegisterPupil asha{.id = "p1", .name = "Asha"};
    ASSERT_TRUE(pupils.keepLocalChange(asha, SyncQueueOperation::insert, SyncQueuePriority::change, "A"));
    // Moves the time on between the two changes, so the flag change can be shown to carry the
    // later moment and the items have a clear order.
    offline.clock.advanceSeconds(5);
    ASSERT_TRUE(pupils.keepLocalFlag(asha, true, "A"));

    const Json row = pupils.store().row("p1").value();
    EXPECT_EQ(row["dirty"], true);
    EXPECT_EQ(row["payload"]["archived"], true);
    const auto items = itemsOf("p1");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].operation, SyncQueueOperation::insert);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::change);
    EXPECT_EQ(items[0].payload, registerPupilJson(asha));
    EXPECT_EQ(items[0].schoolId, "A");
    EXPECT_EQ(items[1].operation, SyncQueueOperation::update);
    EXPECT_EQ(items[1].priority, SyncQueuePriority::flagChange) << "a flag change uploads after creates and updates";
    // A lower priority value goes first, so a creation is uploaded before the flag change that
    // needs its document.
    EXPECT_LT(items[0].priority, items[1].priority);
    EXPECT_EQ(items[1].payload["archived"], true);
    EXPECT_EQ(items[1].payload["updatedAt"], toStd(isoDateTimeText(PreciseDateTime(offline.clock.now()))))
        << "a flag change is changed now";
    const auto change = syncFieldChangeOf(items[1].payload);
    ASSERT_TRUE(change) << "an update names what it changed";
    // The payload's updatedAt changed too, yet only "archived" is named: the pupil went from false
    // to true, and the base keeps the false.
    EXPECT_EQ(change->fields, std::vector<std::string>{"archived"});
    EXPECT_EQ(change->base["archived"], false) << "with the value it was changed from";
    EXPECT_FALSE(syncFieldChangeOf(items[0].payload)) << "a creation is sent whole";
}

// Queues one removal through the typed store and one through the queue by entity name, then
// compares the stored rows as text, so a field written differently by either path shows up.
TEST_F(OfflineFirstRegisterTest, AQueueItemStoresTheSameRowAsOneQueuedDirectly) {
    PupilRegister pupils = makeRegister();
    const Json payload = registerPupilJson({.id = "p1"});
    const QString typed =
        pupils.store().enqueue("p1", SyncQueueOperation::remove, payload, SyncQueuePriority::deletion, "A").value();
    const QString named =
        offline.stack.syncQueue()
            .enqueue("p1", "student", SyncQueueOperation::remove, payload, SyncQueuePriority::deletion, "A")
            .value();

    Json typedRow = offline.db.getById(LocalEntityType::syncQueue, typed).value();
    Json namedRow = offline.db.getById(LocalEntityType::syncQueue, named).value();
    // Apart from the id and the place in the order of the changes.
    for (const char* own : {"id", "sequence"}) {
        typedRow.erase(own);
        namedRow.erase(own);
    }
    EXPECT_EQ(typedRow.dump(), namedRow.dump());
    // The comparison above would still pass if both paths changed together, so the stored text and
    // number are fixed here.
    EXPECT_EQ(typedRow["operation"], "DELETE");
    EXPECT_EQ(typedRow["priority"], 2);
}

struct CloudFirstCase {
    const char* name;
    bool online;
    bool dirtyRow;
    bool queued;
    bool cloudFirst;
};

class OfflineFirstRegisterCloudFirst : public OfflineFirstRegisterTest,
                                       public ::testing::WithParamInterface<CloudFirstCase> {};

// A change may go straight to the cloud only when nothing earlier waits. Sent past a queued
// change, it could be overwritten by the older one, or reach a document whose creation has not
// been uploaded.
TEST_P(OfflineFirstRegisterCloudFirst, OnlyOnlineAndWithNoEarlierChangeWaiting) {
    const auto& c = GetParam();
    offline.network->set(c.online);
    PupilRegister pupils = makeRegister();
    // The row is always there and takes its dirty flag from the case, so "a queued creation" has a
    // clean row and is refused for its queue item alone.
    ASSERT_TRUE(pupils.store().putRow(registerPupilRow({.id = "p1"}, c.dirtyRow, offline.clock.now())));
    if (c.queued)
        ASSERT_TRUE(pupils.store().enqueue("p1", SyncQueueOperation::insert, registerPupilJson({.id = "p1"}),
                                           SyncQueuePriority::change, "A"));
    EXPECT_EQ(pupils.changesInCloud("p1").value(), c.cloudFirst) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineFirstRegisterCloudFirst,
                         ::testing::Values(CloudFirstCase{"online and clean", true, false, false, true},
                                           CloudFirstCase{"offline", false, false, false, false},
                                           CloudFirstCase{"a dirty row", true, true, false, false},
                                           CloudFirstCase{"a queued creation", true, false, true, false}));

TEST_F(OfflineFirstRegisterTest, ALocalDeleteQueuesTheRowAsItStoodAndCancelsWhatItSupersedes) {
    PupilRegister pupils = makeRegister();
    ASSERT_TRUE(pupils.keepLocalChange({.id = "p1", .name = "Asha"}, SyncQueueOperation::insert,
                                       SyncQueuePriority::change, "A"));
    ASSERT_TRUE(pupils.keepLocalChange({.id = "p1", .name = "Asha K"}, SyncQueueOperation::update,
                                       SyncQueuePriority::change, "A"));
    // Taken after both changes and before the delete, which marks the row. The queued removal must
    // carry this whole row, not the small fallback record passed to removeLocally.
    const Json before = pupils.store().row("p1").value();

    EXPECT_EQ(pupils.removeLocally("p1", Json{{"id", "p1"}}).value(), "A") << "the row's school";

    EXPECT_TRUE(pupils.store().row("p1").value().contains("deletedAt"));
    const auto items = itemsOf("p1");
    ASSERT_EQ(items.size(), 3u);
    // The creation and the update are cancelled, as uploading them would only write a pupil that
    // the removal then deletes.
    EXPECT_EQ(items[0].status, SyncOperationStatus::cancelled);
    EXPECT_EQ(items[1].status, SyncOperationStatus::cancelled);
    EXPECT_EQ(items[2].operation, SyncQueueOperation::remove);
    EXPECT_EQ(items[2].priority, SyncQueuePriority::deletion);
    EXPECT_EQ(items[2].payload, before);
    EXPECT_EQ(items[2].schoolId, "A");

    // Without a row, the removal is still queued with the fallback record as its payload. The
    // school is the one given, or empty text when none is.
    EXPECT_EQ(pupils.removeLocally("none", Json{{"id", "none"}}).value(), "") << "no row, no school";
    EXPECT_EQ(pupils.removeLocally("other", Json{{"id", "other"}, {"schoolId", "B"}}, QStringLiteral("B")).value(), "B")
        << "the school given";
    EXPECT_EQ(itemsOf("none").at(0).payload, (Json{{"id", "none"}}));
    EXPECT_EQ(itemsOf("other").at(0).schoolId, "B");
}

// The cloud has already deleted the record, so the row goes altogether instead of being marked,
// and the waiting update is cancelled because it would write to a deleted document.
TEST_F(OfflineFirstRegisterTest, ACloudDeleteForgetsTheRowAndCancelsWhatItSupersedes) {
    PupilRegister pupils = makeRegister();
    ASSERT_TRUE(pupils.keepLocalChange({.id = "p1"}, SyncQueueOperation::update, SyncQueuePriority::change, "A"));
    ASSERT_TRUE(pupils.forgetRow("p1", "A"));
    EXPECT_FALSE(pupils.store().row("p1"));
    EXPECT_EQ(itemsOf("p1").at(0).status, SyncOperationStatus::cancelled);
}

// With a, b and c, the step succeeds for a and fails for b, and c is never tried. The failure is
// returned as it is, and the change to a is not undone.
TEST_F(OfflineFirstRegisterTest, ABulkChangeStopsAtTheFirstFailureAndKeepsTheChangesBeforeIt) {
    QStringList changed;
    const auto result = PupilRegister::changeEach({"a", "b", "c"}, [&](const QString& id) -> FailureOr<void> {
        if (id == "b") return NotFoundFailure(QStringLiteral("Student not found"));
        changed << id;
        return {};
    });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().message, "Student not found");
    EXPECT_EQ(changed, QStringList{"a"});
    EXPECT_TRUE(PupilRegister::changeEach({"a", "c"}, [](const QString&) { return FailureOr<void>{}; }));
}

// An exception from a step becomes a failure value that carries the exception's text, so callers
// handle one kind of error.
TEST_F(OfflineFirstRegisterTest, AStepThatRaisesIsAServerFailureWithItsText) {
    const auto result = PupilRegister::guarded([]() -> FailureOr<void> { throw std::runtime_error("disk full"); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().kind, Failure::Kind::server);
    EXPECT_EQ(result.failure().message, "disk full");
}

} // namespace
} // namespace morvik
