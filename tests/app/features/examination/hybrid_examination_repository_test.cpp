/*
 * Tests the offline-first examination repository against a real local table, sync queue and cache,
 * with an in-memory cloud behind them. A shared fixture builds the stack, wraps the cloud
 * repository so that reads can be counted or made to fail, and offers helpers that plant or
 * inspect data on either side without going through the repository. The parameterised test runs
 * each kind of write offline and online and checks rows, queue items, marks cache and cloud. The
 * single tests cover reads, refreshes, failures and conflicts. Background work advances only while
 * events are processed, so tests call settle() before they judge what a refresh or sync did.
 */
#include "app/features/examination/data/hybrid_examination_repository.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "examination_fixtures.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace morvik {
namespace {

using testing::processEventsUntil;
using testing::recordIdsOf;
using testing::sampleExamination;
using testing::sampleMark;

// A failure becomes a one-element list holding its message. A comparison with the expected ids
// then fails with the reason printed, and a failed result is never dereferenced.
template <class Record> QStringList examIdsOr(const FailureOr<std::vector<Record>>& list) {
    if (!list) return {"failure: " + list.failure().message};
    return recordIdsOf(*list);
}

// The cloud repository over the stack's memory cloud, counting its reads and failing them when told to.
class CountingExaminationCloud final : public ExaminationRepository {
public:
    explicit CountingExaminationCloud(std::shared_ptr<ExaminationRepository> inner) : inner_(std::move(inner)) {}

    FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId, const std::optional<QString>& classId,
                                                        const std::optional<QString>& term) override {
        // Counted before the failure check, so a read that is told to fail still shows up in
        // reads. The other read methods keep the same order.
        ++reads;
        if (fail) return UnknownFailure(QStringLiteral("Failed to fetch examinations: cloud unreachable"));
        return inner_->getExaminations(schoolId, classId, term);
    }
    // Writes are passed straight on: they neither count as reads nor obey fail, so a test can
    // break reading alone.
    FailureOr<Examination> createExamination(const Examination& e) override { return inner_->createExamination(e); }
    FailureOr<Examination> updateExamination(const Examination& e) override { return inner_->updateExamination(e); }
    FailureOr<void> deleteExamination(const QString& id) override { return inner_->deleteExamination(id); }
    FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId, const QString& examId) override {
        ++reads;
        if (fail) return UnknownFailure(QStringLiteral("Failed to fetch schedules: cloud unreachable"));
        return inner_->getExamSchedules(schoolId, examId);
    }
    FailureOr<std::vector<StudentMark>> getStudentMarks(const QString& schoolId, const QString& examId,
                                                        const std::optional<QString>& subject) override {
        ++reads;
        if (fail) return UnknownFailure(QStringLiteral("Failed to fetch marks: cloud unreachable"));
        return inner_->getStudentMarks(schoolId, examId, subject);
    }
    FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId, const QString& studentId) override {
        ++reads;
        if (fail) return UnknownFailure(QStringLiteral("Failed to fetch student marks: cloud unreachable"));
        return inner_->getMarksForStudent(schoolId, studentId);
    }
    FailureOr<void> saveMarks(const std::vector<StudentMark>& marks) override { return inner_->saveMarks(marks); }

    // One total over the four read methods, so a test that mixes examinations and marks must add
    // up its expected reads.
    int reads = 0;
    bool fail = false;

private:
    std::shared_ptr<ExaminationRepository> inner_;
};

// The offline stack over a memory cloud and the offline-first examination repository over it.
class HybridExaminationFixture {
public:
    // Waits until no sync is running, so that tests start from an idle manager. The outcome goes
    // into ready because a gtest ASSERT cannot be used in a constructor; the test classes assert
    // it before anything else. The && keeps the sync manager from being asked for its status when
    // the build failed.
    HybridExaminationFixture() {
        ready = offline.build() &&
                processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
        // The clock pointer uses the aliasing constructor with an empty owner: it points at the
        // stack's clock without owning it and will not delete it. The clock must therefore outlive
        // this repository, which the member order below ensures. The fixture keeps its own pointer
        // to the counting wrapper, so a test can flip fail or read the count after the repository
        // has been given it.
        cloud = std::make_shared<CountingExaminationCloud>(std::make_shared<ExaminationRepositoryImpl>(
            *offline.cloud, std::shared_ptr<const Clock>(std::shared_ptr<void>(), &offline.clock)));
        repository.emplace(cloud, OfflineRegisterStore::servicesOf(offline.stack));
    }

    void goOffline() { offline.network->set(false); }
    // Writes the document directly, past both the counting wrapper and the repository, so it
    // changes neither the read count nor the sync queue. The ASSERT leaves only this helper; the
    // calling test carries on after a failure.
    void examInCloud(const Examination& e) {
        ASSERT_TRUE(offline.cloud->collection(collections::examinations).doc(e.id).set(examinationToDocument(e)));
    }
    void markInCloud(const StudentMark& m) {
        ASSERT_TRUE(offline.cloud->collection(collections::studentMarks).doc(m.id).set(studentMarkToDocument(m)));
    }
    // Plants a clean row: the false argument is what makes its dirty field false. Nothing is
    // queued, so the row looks like one that holds no local change.
    void examInTable(const Examination& e) {
        ASSERT_TRUE(offline.db.put(LocalEntityType::result, examinationRow(e, false, offline.clock.now())));
    }
    // Marks share the entity type of the examinations. Only the prefix of the row id separates
    // them: examination e1 is stored as exam_e1, mark m1 as mark_m1.
    void markInTable(const StudentMark& m) {
        ASSERT_TRUE(offline.db.put(LocalEntityType::result, studentMarkRow(m, false, offline.clock.now())));
    }
    // False for a missing document and also for a failed read, so a false result alone does not
    // tell the two apart.
    bool inCloud(const QString& collection, const QString& id) {
        const auto document = offline.cloud->collection(collection).doc(id).get();
        return document && document->exists();
    }
    // Takes the prefixed row id, such as exam_e1, not the id of the record.
    std::optional<Json> row(const QString& id) { return offline.db.getById(LocalEntityType::result, id); }
    // Keeps whatever is neither cancelled nor completed, in the order the queue lists it. The
    // write test relies on that order when it compares items by index.
    std::vector<SyncQueueItemModel> liveItems() {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.status != SyncOperationStatus::cancelled && item.status != SyncOperationStatus::completed)
                live.push_back(item);
        return live;
    }
    CachedJson cachedMarks(const QString& school = QStringLiteral("A")) {
        return offline.stack.cache().getList(CacheKeys::schoolScoped(CacheKeys::results, school));
    }
    // Fills the cache with a mark that no write case touches. If the entry is gone afterwards, the
    // write itself dropped it.
    void warmMarks(const QString& school = QStringLiteral("A")) {
        ASSERT_TRUE(offline.stack.cache().putJson(CacheKeys::schoolScoped(CacheKeys::results, school),
                                                  Json::array({studentMarkToJson(sampleMark("m0", "S0"))})));
    }
    // The first drain lets work that is already posted start its sync; without it the status could
    // read idle just before the sync begins. The second handles what the finished sync posted in
    // turn.
    void settle() {
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        testing::drainEvents();
    }
    // Settles first so that the requested run does not overlap one already under way, then again
    // for whatever the run leaves to do.
    void syncSchool(const QString& school) {
        settle();
        const QFuture<void> run = offline.stack.syncManager().syncAll(school, true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        settle();
    }

    testing::ConsoleCapture console;
    // Members are built from top to bottom and destroyed in reverse, so this order matters. The
    // folder must exist before the stack takes its path and remain until the stack is gone, and
    // the repository goes before the cloud and the stack it works on.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    bool ready = false;
    std::shared_ptr<CountingExaminationCloud> cloud;
    // Optional because it can only be built in the constructor body, once the stack and the
    // counting cloud exist.
    std::optional<HybridExaminationRepository> repository;
};

class HybridExaminationRepositoryTest : public ::testing::Test, protected HybridExaminationFixture {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a stack that was
    // not built.
    void SetUp() override { ASSERT_TRUE(ready); }
};

// What one write leaves behind: its row, its live queue items, the marks cache and, online, the cloud
// after the sync that follows it.
struct ExamQueued {
    // The id of the record without the row prefix: e2 here goes with exam_e2 in dirtyRows.
    QString entityId;
    const char* operation;
    qint64 priority;
    const char* schoolId;
    // The payload's id: the record's, or for a deletion that of the row it copies.
    QString payloadId = QString();
};

// One write with everything expected of it. The same expectations on rows, queue and cache hold in
// both modes; only the cloud checks turn on the online flag.
struct ExamWriteCase {
    const char* name;
    bool online;
    // Run against a table that holds examination e1 of school A (clean).
    std::function<FailureOr<void>(HybridExaminationRepository&)> write;
    // Whether the cloud holds e1 before the write.
    bool e1InCloud;
    // Prefixed ids of rows that must be dirty and pending straight after the write. A deleted
    // examination is listed too, since its row stays as a marker until the deletion is synced.
    QStringList dirtyRows;
    std::vector<ExamQueued> queued;
    // Examination writes leave the cached marks alone; saving at least one mark drops them.
    bool marksCacheKept;
    // The documents the cloud holds after the sync (online) or lacks (offline); the deleted one the
    // other way round.
    QString collection;
    QStringList documents;
    QString deleted = QString();

    // Found by gtest through argument lookup. It prints the case name in place of a dump of the
    // struct's bytes.
    friend void PrintTo(const ExamWriteCase& c, std::ostream* os) { *os << c.name; }
};

// Drops the returned examination but keeps the failure, so create and update fit the same write
// signature as delete and saveMarks.
FailureOr<void> asDone(const FailureOr<Examination>& result) {
    if (!result) return result.failure();
    return {};
}

// Six kinds of write, each offline and online, give twelve cases.
std::vector<ExamWriteCase> examWriteCases() {
    // The id a mark saved without one receives. It is derived from examination, student and
    // subject, so the test can work it out before the write.
    const QString markS1 = studentMarkId("e1", "S1", "Maths");
    const QString markS2 = studentMarkId("e1", "S2", "Maths");
    std::vector<ExamWriteCase> cases;
    for (bool online : {false, true}) {
        cases.push_back(
            {"create with an id",
             online,
             [](HybridExaminationRepository& r) { return asDone(r.createExamination(sampleExamination("e2"))); },
             false,
             {"exam_e2"},
             {{"e2", "INSERT", 3, "A"}},
             true,
             collections::examinations,
             {"e2"}});
        cases.push_back(
            {"update",
             online,
             [](HybridExaminationRepository& r) { return asDone(r.updateExamination(sampleExamination("e1"))); },
             online, // online an update is of a record the cloud holds; offline nothing reaches it
             {"exam_e1"},
             {{"e1", "UPDATE", 3, "A"}},
             true,
             collections::examinations,
             {"e1"}});
        // The cloud holds e1 in both modes, because the check needs a document that vanishes
        // online and survives offline. The queued payload is a copy of the row, hence its id
        // exam_e1 while the entity id stays e1.
        cases.push_back({"delete",
                         online,
                         [](HybridExaminationRepository& r) { return r.deleteExamination("e1"); },
                         true,
                         {"exam_e1"},
                         {{"e1", "DELETE", 2, "A", "exam_e1"}},
                         true,
                         collections::examinations,
                         {},
                         "e1"});
        // Without a row there is no school to take over, so the item is queued with an empty
        // school id and nothing is marked dirty.
        cases.push_back({"delete of an id without a row",
                         online,
                         [](HybridExaminationRepository& r) { return r.deleteExamination("nope"); },
                         false,
                         {},
                         {{"nope", "DELETE", 2, ""}},
                         true,
                         collections::examinations,
                         {}});
        // Marks without an id get the derived one, while m9 keeps its own. Each mark has its own
        // row and queue item, in the order saved.
        cases.push_back({"two new marks and a saved one",
                         online,
                         [](HybridExaminationRepository& r) {
                             return r.saveMarks({sampleMark("", "S1"), sampleMark("", "S2"), sampleMark("m9", "S3")});
                         },
                         false,
                         {"mark_" + markS1, "mark_" + markS2, "mark_m9"},
                         {{markS1, "UPSERT", 2, "A"}, {markS2, "UPSERT", 2, "A"}, {"m9", "UPSERT", 2, "A"}},
                         false,
                         collections::studentMarks,
                         {markS1, markS2, "m9"}});
        // An empty save does nothing at all: no row, no queue item, and the cached marks stay.
        cases.push_back({"no marks",
                         online,
                         [](HybridExaminationRepository& r) { return r.saveMarks({}); },
                         false,
                         {},
                         {},
                         true,
                         collections::studentMarks,
                         {}});
    }
    return cases;
}

class HybridExaminationWrites : public ::testing::TestWithParam<ExamWriteCase>, protected HybridExaminationFixture {};

// Rows, queue and cache are checked before settle() lets events run, because online the sync that
// follows takes the school's items out of the live queue. The cloud is checked after it.
TEST_P(HybridExaminationWrites, LeaveDirtyRowsQueueItemsAndOnlineASync) {
    const ExamWriteCase& c = GetParam();
    ASSERT_TRUE(ready);
    if (c.e1InCloud) examInCloud(sampleExamination("e1"));
    examInTable(sampleExamination("e1"));
    warmMarks();
    if (!c.online) goOffline();

    const auto written = c.write(*repository);
    ASSERT_TRUE(written) << written.failure().message.toStdString();
    for (const QString& id : c.dirtyRows) {
        const auto stored = row(id);
        ASSERT_TRUE(stored) << id.toStdString();
        EXPECT_EQ((*stored)["dirty"], true) << id.toStdString();
        EXPECT_EQ((*stored)["syncStatus"], "pending") << id.toStdString();
    }
    const auto items = liveItems();
    // Fatal on purpose: the loop below indexes both lists by the same position.
    ASSERT_EQ(items.size(), c.queued.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].entityId, c.queued[i].entityId);
        EXPECT_EQ(syncQueueOperationNames.name(items[i].operation), c.queued[i].operation);
        EXPECT_EQ(static_cast<qint64>(items[i].priority), c.queued[i].priority);
        EXPECT_EQ(items[i].schoolId, c.queued[i].schoolId);
        // An empty payloadId stands for the entity id. Creating e2 expects e2 in the payload,
        // while deleting e1 expects exam_e1.
        const QString payloadId = c.queued[i].payloadId.isEmpty() ? c.queued[i].entityId : c.queued[i].payloadId;
        EXPECT_EQ(items[i].payload["id"], toStd(payloadId));
    }
    EXPECT_EQ(bool(cachedMarks()), c.marksCacheKept);

    settle();
    // An item with an empty school id may still be live here, as after deleting an id without a
    // row: the sync works per school.
    if (c.online)
        for (const auto& item : liveItems())
            EXPECT_TRUE(item.schoolId.isEmpty())
                << "the sync sent every change of the school: " << item.id.toStdString();
    // One comparison serves both modes: present when online, absent when offline. That is why the
    // offline update starts without e1 in the cloud; otherwise the absence could not hold.
    for (const QString& id : c.documents)
        EXPECT_EQ(inCloud(c.collection, id), c.online) << id.toStdString();
    if (!c.deleted.isEmpty()) {
        EXPECT_EQ(inCloud(c.collection, c.deleted), !c.online) << "the sync removed it";
    }
    // Three marks saved offline, for example, must still be three live items after settling.
    if (!c.online) {
        EXPECT_EQ(liveItems().size(), c.queued.size()) << "nothing is sent offline";
    }
}

// Gtest does not accept spaces in parameter names and needs each to be unique. The suffix
// separates the two modes, so the first case becomes create_with_an_id_offline.
INSTANTIATE_TEST_SUITE_P(Writes, HybridExaminationWrites, ::testing::ValuesIn(examWriteCases()), [](const auto& info) {
    std::string name = std::string(info.param.name) + (info.param.online ? " online" : " offline");
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// Runs offline so that the queued creation stays live and its payload can be read.
TEST_F(HybridExaminationRepositoryTest, ANewExaminationGetsAUuidAndIsCreatedNow) {
    goOffline();
    const auto created = repository->createExamination(sampleExamination(QString()));
    ASSERT_TRUE(created);
    // 32 hexadecimal digits and four hyphens make 36 characters, so the id is stored without
    // braces, which would make it 38.
    EXPECT_EQ(created->id.size(), 36);
    EXPECT_EQ(created->createdAt, offline.clock.now());
    EXPECT_TRUE(row("exam_" + created->id));
    const auto payload = liveItems().at(0).payload;
    EXPECT_EQ(payload["type"], "halfYearly");
    EXPECT_EQ(payload["status"], "Draft");
}

// Creation, change and deletion each queue an item, but the deletion cancels the two before it.
// Only a removal is left to send, and it must also complete for a document the cloud never had.
TEST_F(HybridExaminationRepositoryTest, AnExaminationCreatedAndDeletedOfflineNeverReachesTheCloud) {
    goOffline();
    ASSERT_TRUE(repository->createExamination(sampleExamination("e5")));
    ASSERT_TRUE(repository->updateExamination(sampleExamination("e5")));
    ASSERT_TRUE(repository->deleteExamination("e5"));
    const auto items = liveItems();
    ASSERT_EQ(items.size(), 1u) << "the creation and change are cancelled";
    EXPECT_EQ(items[0].operation, SyncQueueOperation::remove);

    offline.network->set(true);
    syncSchool(QStringLiteral("A"));
    EXPECT_FALSE(inCloud(collections::examinations, "e5"));
    EXPECT_TRUE(liveItems().empty());
    // An empty list and not a failure, which examIdsOr would show as text. The deleted examination
    // does not come back from the table either.
    EXPECT_EQ(examIdsOr(repository->getExaminations("A")), QStringList());
}

TEST_F(HybridExaminationRepositoryTest, OfflineReadsAnswerFromTheTableFilteredByClassTermAndSubject) {
    examInTable(sampleExamination("e1"));
    // Differs from e1 in both class and term, so either filter alone must separate the two. The
    // examination e3 of school B must not appear in any list of A.
    Examination otherClass = sampleExamination("e2", "A", "9");
    otherClass.term = QStringLiteral("Term 2");
    examInTable(otherClass);
    examInTable(sampleExamination("e3", "B"));
    markInTable(sampleMark("m1", "S1", "Maths"));
    markInTable(sampleMark("m2", "S1", "Art"));
    // Same school as the other marks but another student and examination, so it must be left out
    // both by examination and by student.
    markInTable(sampleMark("m3", "S2", "Maths", 50, "e2"));
    goOffline();

    // The reads run while this array is being initialised, all of them offline and before the
    // first comparison. Schedules have no local rows in this test, and offline that gives an empty
    // list, not a failure.
    const struct {
        const char* name;
        QStringList ids;
        QStringList expected;
    } cases[] = {
        {"every examination of A", examIdsOr(repository->getExaminations("A")), {"e1", "e2"}},
        {"class \"\" is no filter", examIdsOr(repository->getExaminations("A", QString(), std::nullopt)), {"e1", "e2"}},
        {"class 9", examIdsOr(repository->getExaminations("A", QStringLiteral("9"))), {"e2"}},
        {"term 1", examIdsOr(repository->getExaminations("A", std::nullopt, QStringLiteral("Term 1"))), {"e1"}},
        {"the marks of e1", examIdsOr(repository->getStudentMarks("A", "e1")), {"m1", "m2"}},
        {"the Art marks of e1", examIdsOr(repository->getStudentMarks("A", "e1", QStringLiteral("Art"))), {"m2"}},
        {"every mark of S1", examIdsOr(repository->getMarksForStudent("A", "S1")), {"m1", "m2"}},
        {"schedules offline", examIdsOr(repository->getExamSchedules("A", "e1")), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ids, c.expected) << c.name;
    // Gives a background refresh the chance to run; a count of zero taken before that would prove
    // little.
    settle();
    EXPECT_EQ(cloud->reads, 0);
}

// The cloud holds a renamed e1 and an extra e2, so the immediate answer and the later refresh can
// be told apart. The marks start with no local row, which makes their first read wait for the
// cloud.
TEST_F(HybridExaminationRepositoryTest, OnlineLocalRowsAnswerAtOnceAndTheCloudsFollowLater) {
    examInTable(sampleExamination("e1"));
    Examination renamed = sampleExamination("e1");
    renamed.name = QStringLiteral("Renamed");
    examInCloud(renamed);
    examInCloud(sampleExamination("e2"));
    markInCloud(sampleMark("m1", "S1"));

    const auto read = repository->getExaminations("A");
    // Fatal because the next line takes the first element.
    ASSERT_EQ(examIdsOr(read), QStringList({"e1"}));
    EXPECT_EQ(read->front().name, sampleExamination("e1").name);
    settle();
    EXPECT_EQ((*row("exam_e1"))["name"], "Renamed");
    EXPECT_TRUE(row("exam_e2"));

    EXPECT_EQ(examIdsOr(repository->getStudentMarks("A", "e1")), QStringList({"m1"})) << "an empty table waits";
    settle();
    // One read for the examinations and two for the marks make 3: the marks' awaited answer is
    // followed by a refresh of its own.
    EXPECT_EQ(cloud->reads, 3) << "one refresh of the examinations, and for the marks the awaited read and its refresh";
    ASSERT_TRUE(cachedMarks());
    EXPECT_EQ(cachedMarks()->size(), 1u);
    // The plain mark id, not mark_m1, the id under which the table stores the row.
    EXPECT_EQ((*cachedMarks())[0]["id"], "m1") << "the cached marks carry their own ids";
}

// An empty list would look like a school that has no examinations, so with nothing stored locally
// the failure itself must come through.
TEST_F(HybridExaminationRepositoryTest, ACloudFailureWithoutLocalRowsIsShown) {
    cloud->fail = true;
    EXPECT_FALSE(repository->getExaminations("A")) << "the cloud's failure, not the empty local list";
    EXPECT_FALSE(repository->getMarksForStudent("A", "S1"));
    EXPECT_FALSE(repository->getExamSchedules("A", "e1"));
    settle();
}

// Two separate things protect a local row from a refresh: its dirty flag, as for e1 and m1, and a
// change still waiting in the queue, as for e7.
TEST_F(HybridExaminationRepositoryTest, ADirtyRowSurvivesARefresh) {
    goOffline();
    Examination mine = sampleExamination("e1");
    mine.name = QStringLiteral("Mine");
    ASSERT_TRUE(repository->createExamination(mine));
    ASSERT_TRUE(repository->saveMarks({sampleMark("m1", "S1", "Maths", 90)}));
    // A row already marked clean whose change still waits in the queue is kept as well.
    Examination queued = sampleExamination("e7");
    queued.name = QStringLiteral("Mine");
    // The update queues a change and leaves a dirty row; planting the row again then makes it
    // clean while the queue item stays. From here only the queue shows that e7 has a pending
    // change.
    ASSERT_TRUE(repository->updateExamination(queued));
    examInTable(queued);
    ASSERT_EQ((*row("exam_e7"))["dirty"], false);
    for (const char* id : {"e1", "e7"}) {
        Examination theirs = sampleExamination(id);
        theirs.name = QStringLiteral("Theirs");
        examInCloud(theirs);
    }
    markInCloud(sampleMark("m1", "S1", "Maths", 10));

    // Paused before the network returns. Otherwise a sync could send the local changes first, and
    // the refresh would no longer meet a conflicting cloud version.
    offline.stack.syncManager().pause();
    offline.network->set(true);
    (void)repository->getExaminations("A");
    (void)repository->getStudentMarks("A", "e1");
    settle();
    EXPECT_EQ((*row("exam_e1"))["name"], "Mine");
    EXPECT_EQ((*row("exam_e1"))["dirty"], true);
    EXPECT_EQ((*row("exam_e7"))["name"], "Mine");
    // The local 90 stands against the cloud's 10. The marks of a row sit inside its nested
    // payload, unlike an examination's name.
    EXPECT_EQ((*row("mark_m1"))["payload"]["marksObtained"], 90);
    // Proves that both refreshes did reach the cloud; without them the rows would have survived
    // for no reason.
    EXPECT_EQ(cloud->reads, 2);
}

// The mark of e1 exists only in the table and that of e2 only in the cloud, so each answer shows
// which side was asked.
TEST_F(HybridExaminationRepositoryTest, WhetherAnExaminationHasMarksIsAskedOfOneLocalRowThenTheCloud) {
    markInTable(sampleMark("m1", "S1", "Maths", 70, "e1"));
    markInCloud(sampleMark("m2", "S1", "Maths", 70, "e2"));
    goOffline();
    EXPECT_TRUE(repository->hasMarks("A", "e1").value());
    EXPECT_FALSE(repository->hasMarks("A", "e2").value()) << "offline only this desk's rows answer";
    EXPECT_EQ(cloud->reads, 0);
    offline.network->set(true);
    EXPECT_TRUE(repository->hasMarks("A", "e1").value());
    EXPECT_EQ(cloud->reads, 0) << "a local mark answers at once";
    EXPECT_TRUE(repository->hasMarks("A", "e2").value());
    // No mark on either side: the cloud was reached and the answer is a real no.
    EXPECT_FALSE(repository->hasMarks("A", "e3").value());
    cloud->fail = true;
    // Tests the result itself, not the value inside it as the lines above do. A broken read must
    // not pass for an examination without marks.
    EXPECT_FALSE(repository->hasMarks("A", "e3")) << "a failed read is no answer";
    settle();
}

// An empty school id matches no row, unlike an empty class, which means no filter. Treating it as
// a wildcard would mix the records of A and B.
TEST_F(HybridExaminationRepositoryTest, AnEmptySchoolReadsNeitherSchoolsRows) {
    examInTable(sampleExamination("e1", "A"));
    examInTable(sampleExamination("e2", "B"));
    markInTable(sampleMark("m1", "S1", "Maths", 70, "e1", "A"));
    markInTable(sampleMark("m2", "S1", "Maths", 70, "e2", "B"));
    goOffline();
    EXPECT_EQ(examIdsOr(repository->getExaminations("")), QStringList());
    EXPECT_EQ(examIdsOr(repository->getMarksForStudent("", "S1")), QStringList());
}

} // namespace
} // namespace morvik
