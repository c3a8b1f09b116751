/*
 * Tests the offline-first attendance repository over a local table, a sync queue, a cache and an
 * in-memory cloud. A save goes to the table and the queue first, and the synchroniser uploads it
 * when the network is there. A read answers from local rows when it has some, while a background
 * refresh brings in the cloud's copy. Tests therefore check twice: right after the call for the
 * local effect, and after settle for what the background work did. The network switch and the
 * count of cloud reads show which source was used.
 */
#include "app/features/attendance/data/hybrid_attendance_repository.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/attendance/data/attendance_repository_impl.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "attendance_fixtures.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

using testing::attendanceIdsOf;
using testing::processEventsUntil;
using testing::sampleAttendance;

// Turns a failure into a one-entry list with its message, so a comparison of ids prints the reason
// and does not read the value of a failed result.
QStringList attendanceIdsOr(const FailureOr<std::vector<AttendanceRecord>>& list) {
    if (!list) return {"failure: " + list.failure().message};
    return attendanceIdsOf(*list);
}

// The cloud repository of the stack's memory cloud, counting its reads and failing them when told to.
class CountingAttendanceCloud final : public AttendanceRepository {
public:
    explicit CountingAttendanceCloud(AttendanceRepositoryImpl inner) : inner_(std::move(inner)) {}

    FailureOr<std::vector<AttendanceRecord>> getRecords(const AttendanceQueryParams& params) override {
        // Counted before the failure check, so a refused read counts as well. The failure test
        // below relies on this when it expects 2.
        ++reads;
        if (fail) return ServerFailure(QStringLiteral("cloud unreachable"));
        return inner_.getRecords(params);
    }
    // Saves pass through uncounted and are not affected by fail, which concerns reads alone.
    FailureOr<AttendanceRecord> saveRecord(const AttendanceRecord& record) override {
        return inner_.saveRecord(record);
    }

    int reads = 0;
    bool fail = false;

private:
    AttendanceRepositoryImpl inner_;
};

// The offline stack over a memory cloud and the offline-first repository over it, for school A.
class HybridAttendanceFixture {
public:
    HybridAttendanceFixture() {
        // Waits for the synchroniser to be idle after the build, so a run begun at the start
        // cannot mix with what a test does. A constructor cannot use a fatal assertion, so the
        // result is kept in ready for the tests to check.
        ready = offline.build() &&
                processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
        cloud = std::make_shared<CountingAttendanceCloud>(AttendanceRepositoryImpl(*offline.cloud, offline.clock));
        // Built last, because it takes its services from the finished stack. That is why the
        // member is an optional.
        repository.emplace(cloud, OfflineRegisterStore::servicesOf(offline.stack));
    }

    void goOffline() { offline.network->set(false); }
    // Writes to the cloud without touching the table or the queue, as if another device had
    // uploaded the record.
    void inCloud(const AttendanceRecord& record) {
        ASSERT_TRUE(
            offline.cloud->collection(collections::attendance).doc(record.id).set(attendanceRecordToDocument(record)));
    }
    // Writes the table alone, with no queue item. By default the row is clean, like one that
    // already agrees with the cloud.
    void inTable(const AttendanceRecord& record, bool dirty = false) {
        ASSERT_TRUE(
            offline.db.put(LocalEntityType::attendance, attendanceRecordRow(record, dirty, offline.clock.now())));
    }
    // Empty both when the document does not exist and when the read fails.
    std::optional<DocumentMap> cloudDocument(const QString& id) {
        const auto document = offline.cloud->collection(collections::attendance).doc(id).get();
        if (!document || !document->exists()) return std::nullopt;
        return document->data();
    }
    std::optional<Json> row(const QString& id) { return offline.db.getById(LocalEntityType::attendance, id); }
    // Items still to be dealt with. Completed and cancelled ones may remain in the queue's list,
    // so counting the whole list would not tell whether work is left; any other status counts as
    // live.
    std::vector<SyncQueueItemModel> liveItems() {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.status != SyncOperationStatus::cancelled && item.status != SyncOperationStatus::completed)
                live.push_back(item);
        return live;
    }
    CachedJson cached(const QString& school = QStringLiteral("A")) { return offline.stack.cache().attendance(school); }
    // The background work started so far, and the synchroniser's runs, to their end.
    void settle() {
        // Drained first so that work which is merely queued gets to start; otherwise the
        // synchroniser could look idle before its run has begun. The second drain delivers what
        // the end of a run has posted.
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        testing::drainEvents();
    }
    void syncSchoolA() {
        // Lets earlier background work finish, so the run asked for next is not mixed with one
        // already going.
        settle();
        const QFuture<void> run = offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        settle();
    }

    testing::ConsoleCapture console;
    // The folder is declared before the stack, which is given its path. Members are destroyed in
    // reverse, so the repository goes before the stack and the stack before the folder.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    bool ready = false;
    std::shared_ptr<CountingAttendanceCloud> cloud;
    std::optional<HybridAttendanceRepository> repository;
};

class HybridAttendanceRepositoryTest : public ::testing::Test, protected HybridAttendanceFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running on a stack that was not built.
    void SetUp() override { ASSERT_TRUE(ready); }
};

// One save, online or offline, of a record with or without an id: the row, the queue item, the cache and
// the sync that follow.
struct AttendanceSaveCase {
    const char* name;
    bool online;
    QString incomingId;
    const char* operation;

    // Found by the test framework when it prints a parameter. Without it a failure would show the
    // raw bytes of the struct.
    friend void PrintTo(const AttendanceSaveCase& c, std::ostream* os) { *os << c.name; }
};

// Has no SetUp of its own, so the test body checks ready itself.
class HybridAttendanceSaves : public ::testing::TestWithParam<AttendanceSaveCase>, protected HybridAttendanceFixture {};

TEST_P(HybridAttendanceSaves, WriteADirtyRowAQueueItemDropTheCacheAndSyncOnline) {
    const AttendanceSaveCase& c = GetParam();
    ASSERT_TRUE(ready);
    // Filled before the save, so the later check for an empty cache proves that the save dropped
    // the list and not that there was none.
    ASSERT_TRUE(offline.stack.cache().cacheAttendance(QStringLiteral("A"),
                                                      Json::array({attendanceRecordToJson(sampleAttendance())})));
    if (!c.online) goOffline();

    // Half past eleven at night, local time, tests the day key. West of UTC the same moment
    // already falls on the next day, for example 04:30 on 6 March for UTC-5, yet the key must
    // remain 2025-03-05.
    AttendanceRecord record = sampleAttendance(c.incomingId, "S7", QDateTime(QDate(2025, 3, 5), QTime(23, 30)));
    record.status = AttendanceStatus::late;
    const auto saved = repository->saveRecord(record);
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    if (c.incomingId.isEmpty()) {
        // 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(saved->id.size(), 36) << "a version 4 UUID";
    } else {
        EXPECT_EQ(saved->id, c.incomingId);
    }
    EXPECT_EQ(saved->createdAt, offline.clock.now());
    EXPECT_EQ(saved->updatedAt, offline.clock.now());

    // The row is checked before settle, while it is still dirty and pending; online, the sync that
    // follows would change it.
    const auto stored = row(saved->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["dirty"], true);
    EXPECT_EQ((*stored)["syncStatus"], "pending");
    EXPECT_EQ((*stored)["studentId"], "S7");
    EXPECT_EQ((*stored)["dateKey"], "2025-03-05");
    EXPECT_EQ((*stored)["status"], "late");

    const auto items = liveItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].entityType, "attendance");
    EXPECT_EQ(items[0].entityId, saved->id);
    EXPECT_EQ(syncQueueOperationNames.name(items[0].operation), c.operation);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::recordedEntry);
    EXPECT_EQ(items[0].schoolId, "A");
    // The payload is the record as saved, with its generated id and its times, and not the one
    // passed in. Otherwise the upload of a new record would have no id.
    EXPECT_EQ(items[0].payload, attendanceRecordToJson(*saved));
    EXPECT_FALSE(cached()) << "the school's cached list goes";

    settle();
    if (c.online) {
        EXPECT_TRUE(cloudDocument(saved->id)) << "the sync after the save uploaded it";
        EXPECT_TRUE(liveItems().empty());
    } else {
        EXPECT_FALSE(cloudDocument(saved->id));
        EXPECT_EQ(liveItems().size(), 1u);
    }
}

// The operation follows from the incoming id and not from the network or the table. An empty id
// gives INSERT, while "att-5" gives UPDATE even though no such row was stored beforehand.
INSTANTIATE_TEST_SUITE_P(Saves, HybridAttendanceSaves,
                         ::testing::Values(AttendanceSaveCase{"offline new", false, QString(), "INSERT"},
                                           AttendanceSaveCase{"offline with id", false, "att-5", "UPDATE"},
                                           AttendanceSaveCase{"online new", true, QString(), "INSERT"},
                                           AttendanceSaveCase{"online with id", true, "att-5", "UPDATE"}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores but no spaces,
                             // so "offline new" becomes "offline_new".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(HybridAttendanceRepositoryTest, OfflineAReadAnswersFromTheTableAndNeverAsksTheCloud) {
    inTable(sampleAttendance("att-1", "S1"));
    inTable(sampleAttendance("att-2", "S2", QDateTime(QDate(2025, 3, 6), QTime(9, 0))));
    goOffline();
    // The time of day in a query does not matter: 18:00 on 5 March selects the records of that
    // day, and att-2 of 6 March is left out.
    const AttendanceQueryParams fifth{.schoolId = "A", .date = QDateTime(QDate(2025, 3, 5), QTime(18, 0))};
    EXPECT_EQ(attendanceIdsOr(repository->getRecords(fifth)), QStringList({"att-1"}));
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = "A", .targetId = "S2"})), QStringList({"att-2"}));
    settle();
    // Counted after settle, so a refresh started in the background would have been caught too.
    EXPECT_EQ(cloud->reads, 0);
}

TEST_F(HybridAttendanceRepositoryTest, OnlineLocalRowsAnswerAtOnceAndTheCloudsCopyFollows) {
    // The same id is stored with two statuses, present in the table and absent in the cloud, so
    // the status tells which copy answered.
    inTable(sampleAttendance("att-1", "S1"));
    AttendanceRecord changed = sampleAttendance("att-1", "S1");
    changed.status = AttendanceStatus::absent;
    inCloud(changed);
    inCloud(sampleAttendance("att-2", "S2"));

    const auto read = repository->getRecords({.schoolId = "A"});
    ASSERT_TRUE(read);
    ASSERT_EQ(attendanceIdsOf(*read), QStringList({"att-1"}));
    EXPECT_EQ(read->front().status, AttendanceStatus::present) << "the local row, before the cloud answers";
    settle();
    EXPECT_EQ(cloud->reads, 1);
    EXPECT_EQ((*row("att-1"))["status"], "absent");
    EXPECT_EQ((*row("att-2"))["dirty"], false);
    ASSERT_TRUE(cached());
    EXPECT_EQ(cached()->size(), 2u) << "a read of the school alone keeps the school's list";
}

// With no local row the caller has to wait for the cloud, which is the first read. The background
// refresh still follows and makes the second, and the record is in the table afterwards.
TEST_F(HybridAttendanceRepositoryTest, OnlineWithAnEmptyTableTheCloudIsReadTwice) {
    inCloud(sampleAttendance("att-1", "S1"));
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = "A"})), QStringList({"att-1"}));
    EXPECT_EQ(cloud->reads, 1);
    settle();
    EXPECT_EQ(cloud->reads, 2) << "the awaited read and the background refresh";
    EXPECT_TRUE(row("att-1"));
}

// An empty table is no proof that there are no records, so the cloud's failure is passed on. Both
// the awaited read and the refresh are tried, hence 2.
TEST_F(HybridAttendanceRepositoryTest, ACloudFailureWithoutLocalRowsIsShownNotAnEmptyList) {
    cloud->fail = true;
    const auto read = repository->getRecords({.schoolId = "A"});
    ASSERT_FALSE(read) << "the cloud's failure, not the empty local list";
    EXPECT_EQ(read.failure().message, "cloud unreachable");
    settle();
    EXPECT_EQ(cloud->reads, 2);
}

TEST_F(HybridAttendanceRepositoryTest, ADirtyRowSurvivesARefresh) {
    // The save is made offline so that it stays unsent: the row is dirty with status leave when
    // the cloud gets its own copy with status absent.
    goOffline();
    AttendanceRecord mine = sampleAttendance("att-1", "S1");
    mine.status = AttendanceStatus::leave;
    ASSERT_TRUE(repository->saveRecord(mine));
    AttendanceRecord theirs = sampleAttendance("att-1", "S1");
    theirs.status = AttendanceStatus::absent;
    inCloud(theirs);
    // The synchroniser waits, so only the refresh meets the unsent change.
    offline.stack.syncManager().pause();
    // The network returns after the pause. In the other order a sync run could upload the change
    // first, and there would be no conflict left to observe.
    offline.network->set(true);
    // The class makes this narrower than a read of the school, which is why no school list is
    // cached at the end. The local row answers, so the refresh is the one cloud read.
    const auto read = repository->getRecords({.schoolId = "A", .classId = "10"});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->front().status, AttendanceStatus::leave);
    settle();
    EXPECT_EQ(cloud->reads, 1);
    const auto stored = row("att-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["dirty"], true);
    EXPECT_EQ((*stored)["status"], "leave") << "the cloud copy did not replace the unsent change";
    EXPECT_FALSE(cached()) << "a narrower read keeps no school list";
}

// If a filtered result were cached as the school's list, later readers would take it for the
// complete one. The test first reads today's staff, 1 of 3 records, and expects no cached list,
// then reads the whole school and expects one.
TEST_F(HybridAttendanceRepositoryTest, TheCachedListHoldsOnlyAReadOfTheSchoolAlone) {
    const QDateTime today(QDate(2025, 3, 5), QTime(9, 0));
    AttendanceRecord staff = sampleAttendance("staff-1", "T1", today);
    staff.targetType = attendanceStaffTarget;
    staff.classId.reset();
    staff.sectionId.reset();
    inCloud(staff);
    inCloud(sampleAttendance("student-1", "S1", today));
    inCloud(sampleAttendance("student-2", "S2", today.addDays(-3)));

    const AttendanceQueryParams staffToday{.schoolId = "A", .targetType = "staff", .date = today};
    EXPECT_EQ(attendanceIdsOr(repository->getRecords(staffToday)), QStringList({"staff-1"}));
    settle();
    EXPECT_FALSE(cached()) << "a narrower read refreshes the table, not the school's list";

    (void)repository->getRecords({.schoolId = "A"});
    settle();
    ASSERT_TRUE(cached());
    // Offline, the filters run over the rows that the refreshes stored: the whole school gives 3
    // records and the target type "student" gives 2, one of them from three days earlier.
    goOffline();
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = "A"})),
              QStringList({"staff-1", "student-1", "student-2"}));
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = "A", .targetType = "student"})),
              QStringList({"student-1", "student-2"}));
}

// An empty school must not mean every school. Schools A and B both have records in the table and
// in the cloud, and neither may show.
TEST_F(HybridAttendanceRepositoryTest, AnEmptySchoolReadsOnlyRowsStoredWithoutASchool) {
    AttendanceRecord ofB = sampleAttendance("att-b", "S2");
    ofB.schoolId = QStringLiteral("B");
    inTable(sampleAttendance("att-a", "S1"));
    inTable(ofB);
    inCloud(sampleAttendance("att-a", "S1"));
    inCloud(ofB);
    // Offline checks the filter on the table, online the query to the cloud as well. Settling
    // inside the loop ends the background refresh before the next round.
    for (bool online : {false, true}) {
        offline.network->set(online);
        EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = ""})), QStringList()) << online;
        settle();
    }
    // Added after the loop, because the rounds above expect an empty result. This shows that the
    // empty school is compared as a value and matches a row whose school is empty.
    AttendanceRecord none = sampleAttendance("att-none", "S3");
    none.schoolId.clear();
    inTable(none);
    goOffline();
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = ""})), QStringList({"att-none"}));
}

// Rows written by the synchroniser need the same dateKey and studentId columns as rows written by
// a save, because local reads filter on them. A row without them would be in the table and still
// be missing from the day's list.
TEST_F(HybridAttendanceRepositoryTest, ADayReadFindsARecordTheSynchroniserDownloaded) {
    inCloud(sampleAttendance("att-other-device", "S9", QDateTime(QDate(2025, 3, 5), QTime(23, 30))));
    syncSchoolA();
    const auto downloaded = row("att-other-device");
    ASSERT_TRUE(downloaded);
    EXPECT_EQ((*downloaded)["dateKey"], "2025-03-05");
    EXPECT_EQ((*downloaded)["studentId"], "S9");

    // Offline, so the answer must come from the downloaded row. The record is from 23:30 and the
    // query from 07:00 of the same day, so they match by day key and not by time.
    goOffline();
    const QDateTime fifth(QDate(2025, 3, 5), QTime(7, 0));
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = "A", .date = fifth})),
              QStringList({"att-other-device"}));
    EXPECT_EQ(attendanceIdsOr(repository->getRecords({.schoolId = "A", .date = fifth, .targetId = "S9"})),
              QStringList({"att-other-device"}));
}

} // namespace
} // namespace morvik
