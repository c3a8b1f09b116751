/*
 * Exercises a student repository that works from local rows and a queue of pending changes as well
 * as from a cloud database. A test switches the simulated network, calls the repository and then
 * looks at the places the call may have touched: the local row, the live queue items and the cloud
 * document. The signed-in user and the school in effect are fixture fields read through lambdas,
 * so a test can change them midway and the same repository obeys. Background work ends only while
 * events are processed, so tests drain the event loop or run a full sync before they check what it
 * leaves behind.
 */
#include "app/features/students/data/hybrid_student_repository.h"

#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/async/future_outcome.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_repository_impl.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "student_fixtures.h"
#include "support/cloud_probe.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace morvik {
namespace {

using testing::processEventsUntil;

// A student of a school with its admission number after its first name.
Student studentOf(const QString& id, const QString& firstName, const QString& schoolId = QStringLiteral("A")) {
    // The sample supplies whatever is not set here, among it the last name behind the expected
    // full name "Asha Rao". The admission number is built from the first name, so "Asha" gets
    // "ADM-Asha", the text one of the search cases looks for.
    Student student = testing::sampleStudent(id, schoolId);
    student.admissionNumber = QStringLiteral("ADM-") + firstName;
    student.firstName = firstName;
    return student;
}

// Keeps the order of the students, so a comparison with this list checks their order too. A test
// that does not care about order sorts the ids first.
QStringList studentIds(const std::vector<Student>& students) {
    QStringList ids;
    for (const auto& student : students)
        ids << student.id;
    return ids;
}

// The offline stack over a memory cloud, the cloud repository over that cloud and the offline-first one
// over both, for the user the test signs in.
class HybridStudentRepositoryTest : public ::testing::Test {
protected:
    // A sync may already be running once the stack is built. It is waited for, so that it cannot
    // overlap the first steps of a test.
    void SetUp() override {
        ASSERT_TRUE(offline.build());
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        // The lambdas capture the fixture and read its fields at the time of the call. Both
        // repositories get the same pair, so they go by the same user and school even after a test
        // reassigns them.
        const RegisterAccessSources access{[this] { return user; }, [this] { return schoolInEffect; }};
        cloud = std::make_shared<StudentRepositoryImpl>(*offline.cloud, access);
        // Filled here and not in the member list, because the services are taken from a stack that
        // exists only after build() has succeeded.
        repository.emplace(cloud, OfflineRegisterStore::servicesOf(offline.stack), access);
    }

    // Only the simulated network is switched. Changes queued while offline stay queued until a
    // sync sends them.
    void goOffline() { offline.network->set(false); }
    // Coming back online can start a sync of its own once events are processed. A test that needs
    // the queue untouched must act before the next drain or pause the queue.
    void goOnline() { offline.network->set(true); }
    // Writes past the repository, as another desk would: no local row and no queue item comes of
    // it. A failed assertion in here ends this helper only, not the test that called it.
    void putInCloud(const Student& student) {
        DocumentMap data = studentToDocument(student);
        ASSERT_TRUE(offline.cloud->collection(collections::students).doc(student.id).set(data));
    }
    // A read that fails counts as an absent document, the same as a read that finds none.
    bool inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::students).doc(id).get();
        return document && document->exists();
    }
    // One full run of the synchroniser for school A, and the background work before it.
    void sync() {
        // The order matters. Draining lets pending work start, and the wait lets a sync that work
        // may have begun run out. Only then is the test's own run started, and the last drain lets
        // its follow-ups land before the caller looks at rows and queue.
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        const QFuture<void> run = offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        testing::drainEvents();
    }
    // Gives a null value when there is no row or the lookup fails, so is_object() tells whether a
    // row exists. Each call reads again, and a value kept from an earlier call does not follow
    // later changes.
    Json row(const QString& id) { return offline.db.getById(LocalEntityType::student, id).value_or(Json()); }
    // Keeps the queue's own order, so items[1] is the item listed after items[0]. Cancelled and
    // completed items are left out while an item in any other status counts, so an empty result
    // means that nothing is left to send for this record.
    std::vector<SyncQueueItemModel> liveItems(const QString& entityId) {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityId == entityId && item.status != SyncOperationStatus::cancelled &&
                item.status != SyncOperationStatus::completed)
                live.push_back(item);
        return live;
    }
    // With nothing but the school set this is the default list, the one the repository caches. A
    // test sets one more field on the copy to get a class, search, gender, archive or sorted
    // query.
    static StudentQueryParams schoolList(const QString& schoolId = QStringLiteral("A")) {
        StudentQueryParams params;
        params.schoolId = schoolId;
        return params;
    }

    testing::ConsoleCapture console;
    // Members are destroyed in reverse order. The folder is declared before the stack that is
    // built on its path, so it outlives that stack.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    // A school administrator is the default because most tests here write. Tests of narrower
    // access replace the user or change the role.
    std::optional<AppUser> user =
        AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")};
    std::optional<QString> schoolInEffect = QStringLiteral("A");
    std::shared_ptr<StudentRepositoryImpl> cloud;
    // Declared after the stack and the cloud repository it works on, so it is destroyed before
    // them.
    std::optional<HybridStudentRepository> repository;
};

TEST_F(HybridStudentRepositoryTest, AnOfflineCreateIsPendingQueuedAndListedUntilASyncMarksItClean) {
    goOffline();
    // With a set clock the timestamps can be compared exactly. The stored text is local time
    // without a zone, so 9:30 on 1 May 2026 reads "2026-05-01T09:30:00.000" in whatever zone the
    // test runs.
    offline.clock.set(QDateTime(QDate(2026, 5, 1), QTime(9, 30), Qt::LocalTime));
    // The empty id asks the repository to make one. A given id is kept, as the second create below
    // shows.
    const auto created = repository->createStudent(studentOf(QString(), "Asha"));
    ASSERT_TRUE(created) << created.failure().message.toStdString();

    // The fixed 4 and the [89ab] after it are the version and variant digits of a random UUID, so
    // an id that merely has the right length does not pass.
    static const QRegularExpression uuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(uuidV4.match(created->id).hasMatch()) << created->id.toStdString();
    EXPECT_EQ(created->createdAt, PreciseDateTime(offline.clock.now()));
    EXPECT_EQ(created->updatedAt, PreciseDateTime(offline.clock.now()));
    const Json stored = row(created->id);
    EXPECT_EQ(stored["dirty"], true);
    EXPECT_EQ(stored["syncStatus"], "pending");
    EXPECT_EQ(stored["name"], "Asha Rao");
    EXPECT_EQ(stored["updatedAt"], "2026-05-01T09:30:00.000");
    const auto items = liveItems(created->id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].operation, SyncQueueOperation::insert);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::change);
    EXPECT_EQ(items[0].schoolId, "A");
    EXPECT_EQ(items[0].entityType, "student");
    // Checked before the second student is created, since the list would then hold two ids.
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{created->id});
    EXPECT_FALSE(inCloud(created->id)) << "offline, nothing is sent";

    const auto withId = repository->createStudent(studentOf("given", "Bela"));
    EXPECT_EQ(withId.value().id, "given") << "a record's own id is kept";

    goOnline();
    sync();
    EXPECT_TRUE(inCloud(created->id));
    // The row is fetched again because `stored` above is a copy from before the sync and still
    // says dirty.
    EXPECT_EQ(row(created->id)["dirty"], false);
    EXPECT_EQ(row(created->id)["syncStatus"], "synced");
    EXPECT_TRUE(liveItems(created->id).empty());
}

TEST_F(HybridStudentRepositoryTest, AnOfflineDeleteStaysReadableLeavesTheListAndQueuesOnlyTheDelete) {
    goOffline();
    ASSERT_TRUE(repository->createStudent(studentOf("s1", "Asha")));
    ASSERT_TRUE(repository->createStudent(studentOf("s2", "Bela")));

    // The create of s1 has not been sent, so the delete has to withdraw it. The cancelled insert
    // no longer counts as live, which leaves the delete as the one item for s1. The row itself
    // stays, so a read by id still answers while the list leaves the student out.
    ASSERT_TRUE(repository->deleteStudent("s1"));

    EXPECT_EQ(repository->getStudentById("s1").value().firstName, "Asha");
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{"s2"});
    const auto items = liveItems("s1");
    ASSERT_EQ(items.size(), 1u) << "the INSERT is cancelled";
    EXPECT_EQ(items[0].operation, SyncQueueOperation::remove);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::deletion);
    EXPECT_EQ(items[0].schoolId, "A");
    // The row lies one level down, under a "payload" key inside the item's own payload.
    EXPECT_EQ(items[0].payload["payload"]["firstName"], "Asha") << "the whole row as it stood";

    // Offline, a delete of an id without a local row still succeeds and is queued. There is no row
    // to take fields or a school from, so the payload holds the id alone and the school is empty.
    ASSERT_TRUE(repository->deleteStudent("never-stored"));
    const auto unknown = liveItems("never-stored");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].payload, (Json{{"id", "never-stored"}}));
    EXPECT_EQ(unknown[0].schoolId, "");

    goOnline();
    sync();
    // The cancelled insert must not bring s1 to the cloud, while the untouched insert of s2 has to
    // arrive in the same run.
    EXPECT_FALSE(inCloud("s1"));
    EXPECT_TRUE(inCloud("s2"));
}

TEST_F(HybridStudentRepositoryTest, AnOnlineDeleteOfAStudentStillQueuedDoesNotComeBackAfterTheNextSync) {
    goOffline();
    ASSERT_TRUE(repository->createStudent(studentOf("s1", "Asha")));
    // Two items now wait for s1, an insert and an update. The online delete has to clear both, for
    // either one could write the student back at the next sync.
    ASSERT_TRUE(repository->updateStudent(studentOf("s1", "Asha Maria")));
    goOnline();
    // The reconnect's own sync is not waited for: the delete comes first.
    ASSERT_TRUE(repository->deleteStudent("s1"));
    // An online delete removes the row outright, unlike the offline one, which keeps the row
    // readable until the change is sent.
    EXPECT_FALSE(row("s1").is_object());
    EXPECT_TRUE(liveItems("s1").empty());

    sync();
    EXPECT_FALSE(inCloud("s1"));
    // With no row left the repository cannot answer locally, and the cloud has no such document
    // either.
    EXPECT_EQ(repository->getStudentById("s1").failure().message, "Student not found");
}

TEST_F(HybridStudentRepositoryTest, AnOnlineUpdateOfAStudentWhoseCreateIsQueuedGoesThroughTheQueue) {
    goOffline();
    ASSERT_TRUE(repository->createStudent(studentOf("s1", "Asha")));
    goOnline();
    // The cloud does not hold s1 yet, so there is no document to update directly even though the
    // network is back. The change goes to the row, which stays dirty, and queues up behind the
    // insert.
    const auto updated = repository->updateStudent(studentOf("s1", "Anita"));
    ASSERT_TRUE(updated) << updated.failure().message.toStdString();
    EXPECT_EQ(row("s1")["firstName"], "Anita");
    EXPECT_EQ(row("s1")["dirty"], true);
    const auto items = liveItems("s1");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].operation, SyncQueueOperation::update);

    // The insert was made with "Asha" and the update with "Anita". The cloud shows "Anita" only if
    // the later change is the one that lasts.
    sync();
    const auto document = offline.cloud->collection(collections::students).doc("s1").get();
    ASSERT_TRUE(document && document->exists());
    EXPECT_EQ(document->get("firstName").toText(), "Anita");
}

TEST_F(HybridStudentRepositoryTest, OnlyTheSchoolsDefaultListIsCachedSoAClassReadLeavesItWhole) {
    for (const auto& [id, name, classId] :
         {std::tuple{"s1", "Asha", "c1"}, {"s2", "Bela", "c2"}, {"s3", "Chitra", "c1"}}) {
        // Two students share c1 and only s2 is in c2, so a list cut down to a class is easy to
        // tell from the whole one: one or two ids against three.
        auto student = studentOf(id, name);
        student.classId = classId;
        putInCloud(student);
    }
    EXPECT_EQ(repository->getStudents(schoolList()).value().size(), 3u) << "empty locally: the cloud answers";
    // Lets the cloud's answer settle into the local rows before the next read.
    testing::drainEvents();

    auto classList = schoolList();
    // If this one-student answer were taken for the school's list, the offline read below would
    // give one student and not three.
    classList.classId = QStringLiteral("c2");
    EXPECT_EQ(studentIds(repository->getStudents(classList).value()), QStringList{"s2"});
    testing::drainEvents();
    goOffline();

    EXPECT_EQ(repository->getStudents(schoolList()).value().size(), 3u);
    auto search = schoolList();
    // The lower-case "chi" finds "Chitra", so the local search ignores case and accepts part of a
    // word.
    search.searchQuery = QStringLiteral("chi");
    EXPECT_EQ(studentIds(repository->getStudents(search).value()), QStringList{"s3"})
        << "a search reads the local rows";
}

// A student another desk made (an admission's approval writes the cloud alone) joins this desk's default
// list once it is read by id, before any refresh of the list.
TEST_F(HybridStudentRepositoryTest, AStudentMadeElsewhereJoinsTheCachedListOnceReadById) {
    putInCloud(studentOf("s1", "Asha"));
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{"s1"});
    testing::drainEvents();
    // Written after the list was cached, so the next list read still answers with s1 alone.
    // Nothing is drained from here on, so that the background refresh is not what brings s2 in:
    // the read by id has to do it.
    putInCloud(studentOf("s2", "Bela"));
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{"s1"}) << "the cached list";
    ASSERT_TRUE(repository->getStudentById("s2"));
    QStringList listed = studentIds(repository->getStudents(schoolList()).value());
    // Sorted because the test asks only that both are listed, not which comes first.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"s1", "s2"}));
}

TEST_F(HybridStudentRepositoryTest, ACloudReadNeverOverwritesALocalChangeNotYetSent) {
    putInCloud(studentOf("s1", "Asha"));
    ASSERT_EQ(repository->getStudentById("s1").value().firstName, "Asha");
    goOffline();
    ASSERT_TRUE(repository->updateStudent(studentOf("s1", "Anita")));
    // Without the pause the reconnect could send "Anita". The cloud and the row would then agree,
    // and the reads below could no longer show which of the two wins.
    offline.stack.syncQueue().pauseQueue();
    goOnline();

    EXPECT_EQ(repository->getStudentById("s1").value().firstName, "Anita") << "by id";
    EXPECT_EQ(repository->getStudents(schoolList()).value().at(0).firstName, "Anita") << "the local list";
    testing::drainEvents(); // the background refresh
    // The refresh has fetched "Asha" from the cloud by now. The row must keep "Anita" and stay
    // dirty, since otherwise the change would be lost before it was sent.
    EXPECT_EQ(row("s1")["firstName"], "Anita");
    EXPECT_EQ(row("s1")["dirty"], true);
    goOffline();
    EXPECT_EQ(repository->getStudents(schoolList()).value().at(0).firstName, "Anita") << "the cached list";
}

TEST_F(HybridStudentRepositoryTest, ALocalListIsTheFirstMatchesNewestFirstOrTheSortedCutOfAllOfThem) {
    goOffline();
    // 60 students, one a minute; the three oldest are the only boys, and the names run backwards.
    for (int n = 0; n < 60; ++n) {
        // The number n gives the id and 99 - n the name: n = 0 is s00 named N99, and n = 59 is s59
        // named N40. Both are padded to two digits, so that text order equals number order.
        auto student = studentOf(QStringLiteral("s%1").arg(n, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("N%1").arg(99 - n, 2, 10, QLatin1Char('0')));
        if (n < 3) student.gender = QStringLiteral("male");
        ASSERT_TRUE(repository->createStudent(student));
        // Each student gets a creation time of its own. With equal times, newest first would not
        // fix an order.
        offline.clock.advanceSeconds(60);
    }

    // The default list holds 20 students, so the newest are s59 down to s40.
    QStringList newest;
    for (int n = 59; n >= 40; --n)
        newest << QStringLiteral("s%1").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), newest);

    auto boys = schoolList();
    // The boys are the three oldest, in places 58 to 60 of the newest-first order. A filter
    // applied after the cut at 20 would find none of them.
    boys.gender = QStringLiteral("male");
    EXPECT_EQ(studentIds(repository->getStudents(boys).value()), (QStringList{"s02", "s01", "s00"}))
        << "matches past the first rows are found";

    auto byName = schoolList();
    // Ascending, N40 comes first (s59) and N59 is the twentieth (s40). That happens to be the
    // newest-first order as well, so this half alone does not prove a sort over all rows.
    byName.sortBy = QStringLiteral("name");
    const auto sorted = repository->getStudents(byName).value();
    ASSERT_EQ(sorted.size(), 20u);
    EXPECT_EQ(sorted.front().id, "s59");
    EXPECT_EQ(sorted.back().id, "s40");
    // Descending settles it. The first name over all 60 rows is N99, which is s00, while a sort of
    // just the newest 20 would begin with N59, which is s40.
    byName.sortAscending = false;
    EXPECT_EQ(repository->getStudents(byName).value().front().id, "s00") << "the sort sees every row";
}

TEST_F(HybridStudentRepositoryTest, AnOnlineCreateIsQueuedAndSentByTheSyncItStarts) {
    const auto created = repository->createStudent(studentOf(QString(), "Asha"));
    ASSERT_TRUE(created);
    // Looked at before any event is processed, while the record is still only a dirty row and a
    // queued insert. An online create takes the same path as an offline one and does not write the
    // cloud itself.
    EXPECT_EQ(row(created->id)["dirty"], true);
    ASSERT_EQ(liveItems(created->id).size(), 1u);
    EXPECT_EQ(liveItems(created->id)[0].operation, SyncQueueOperation::insert);

    // No sync() here: the create alone must have started the sending. Both conditions are needed,
    // because the document can be in the cloud before the row is marked clean.
    EXPECT_TRUE(processEventsUntil([&] { return inCloud(created->id) && row(created->id)["dirty"] == false; }));
    EXPECT_TRUE(liveItems(created->id).empty());
}

TEST_F(HybridStudentRepositoryTest, AParentSeesOnlyTheLinkedStudentsWhateverTheLocalRowsHold) {
    putInCloud(studentOf("mine", "Asha"));
    putInCloud(studentOf("other", "Bela"));
    // Reads as staff first, so that answers fetched for a wider audience come before the parent's
    // reads.
    ASSERT_EQ(repository->getStudents(schoolList()).value().size(), 2u) << "the rows of a staff read";
    // The link is a document under the parent's uid, and it names only "mine".
    ASSERT_TRUE(offline.cloud->collection(collections::parents)
                    .doc("p1")
                    .set(DocumentMap{{QStringLiteral("linkedStudentIds"), DocumentList{DocumentValue("mine")}}}));

    // The same repository now serves a parent. Its answers must be narrowed to the linked students
    // both online and offline, and an unlinked student gives the same failure as one that does not
    // exist.
    user = AppUser{.uid = QStringLiteral("p1"), .role = UserRole::parent, .schoolId = QStringLiteral("A")};
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{"mine"});
    EXPECT_EQ(repository->getStudentById("other").failure().message, "Student not found");
    goOffline();
    EXPECT_EQ(repository->getStudentById("other").failure().message, "Student not found");
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{"mine"});
}

// One search: the query as typed, whether it should find s1, and a label that is printed if it
// does not turn out so.
struct HybridStudentRepositorySearchCase {
    const char* name;
    const char* query;
    bool finds;
};

// Adds a parameter to the fixture, so every case runs on a freshly built stack with its own rows.
class HybridStudentSearch : public HybridStudentRepositoryTest,
                            public ::testing::WithParamInterface<HybridStudentRepositorySearchCase> {};

TEST_P(HybridStudentSearch, OfflineSearchSeesTheFieldsTheDuplicateChecksSeek) {
    goOffline();
    auto student = studentOf("s1", "Asha");
    student.middleName = QStringLiteral("Kumari");
    student.penNumber = QStringLiteral("PEN-7781");
    student.schoolRegisterNumber = QStringLiteral("SR-42");
    student.nicNumber = QStringLiteral("NIC-0099");
    student.mobile = QStringLiteral("9876543210");
    student.email = QStringLiteral("asha@example.org");
    ASSERT_TRUE(repository->createStudent(student));
    // A second student with the sample's plain fields. A query that matched something common to
    // all samples would bring s2 along and fail the exact comparison below.
    ASSERT_TRUE(repository->createStudent(studentOf("s2", "Bela")));

    auto params = schoolList();
    params.searchQuery = QString::fromUtf8(GetParam().query);
    const auto found = repository->getStudents(params).value();
    EXPECT_EQ(studentIds(found), GetParam().finds ? QStringList{"s1"} : QStringList{}) << GetParam().name;
}

// The queries are parts of the stored values and partly in another case: "pen-778" has to find
// "PEN-7781". The e-mail case works the other way round: s1 does have an address at example.org,
// yet the search must return nothing.
INSTANTIATE_TEST_SUITE_P(Fields, HybridStudentSearch,
                         ::testing::Values(HybridStudentRepositorySearchCase{"PEN number", "pen-778", true},
                                           HybridStudentRepositorySearchCase{"middle name", "kumari", true},
                                           HybridStudentRepositorySearchCase{"school register number", "SR-42", true},
                                           HybridStudentRepositorySearchCase{"NIC number", "nic-00", true},
                                           HybridStudentRepositorySearchCase{"mobile", "98765", true},
                                           HybridStudentRepositorySearchCase{"admission number", "ADM-Asha", true},
                                           HybridStudentRepositorySearchCase{"e-mail is not searched", "example.org",
                                                                             false}));

TEST_F(HybridStudentRepositoryTest, BulkArchiveStopsAtTheFirstFailure) {
    goOffline();
    ASSERT_TRUE(repository->createStudent(studentOf("s1", "Asha")));
    ASSERT_TRUE(repository->createStudent(studentOf("s3", "Chitra")));

    // The ids are handled in order. s1 is archived and stays so, "missing" fails and ends the run,
    // and s3 is not reached. The failure returned is that of "missing", and nothing is rolled
    // back.
    const auto archived = repository->bulkArchive({"s1", "missing", "s3"});

    ASSERT_FALSE(archived);
    EXPECT_EQ(archived.failure().message, "Student not found");
    EXPECT_EQ(row("s1")["archived"], true);
    EXPECT_EQ(row("s3")["archived"], false);
    const auto items = liveItems("s1");
    ASSERT_EQ(items.size(), 2u);
    // The insert of s1 is still waiting in front, and the archive follows as a separate update
    // with the priority for flag changes.
    EXPECT_EQ(items[1].operation, SyncQueueOperation::update);
    EXPECT_EQ(items[1].priority, SyncQueuePriority::flagChange);
    auto archivedList = schoolList();
    archivedList.archived = true;
    EXPECT_EQ(studentIds(repository->getStudents(archivedList).value()), QStringList{"s1"});
}

TEST_F(HybridStudentRepositoryTest, AnOnlineArchiveWritesTheCloudThenACleanRow) {
    putInCloud(studentOf("s1", "Asha"));
    // No row exists for s1 at this point. Online, an archive goes straight to the cloud and then
    // stores the result as a clean row, so there is nothing to queue, unlike a create.
    ASSERT_TRUE(repository->archiveStudent("s1"));
    EXPECT_EQ(row("s1")["archived"], true);
    EXPECT_EQ(row("s1")["dirty"], false);
    EXPECT_TRUE(liveItems("s1").empty());
    EXPECT_TRUE(offline.cloud->collection(collections::students).doc("s1").get()->get("archived").toBool());

    EXPECT_FALSE(repository->archiveStudent("missing")) << "a failing cloud write is returned";
    // The failed write must not leave a row for a student the cloud does not have.
    EXPECT_FALSE(row("missing").is_object());
}

// An online change whose cloud call cannot reach the server: kept on this desk and queued as
// offline, then sent once the server is back. An update's cloud copy is read first, so that a field
// another desk changed meanwhile ("Iyer") stays.
struct UnreachableStudentChange {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // The calls the server does not answer: a delete reads the record first.
    int droppedCalls;
    // Restore starts from an archived student, since otherwise `archived` would be false in the
    // end without any work done.
    bool archivedBefore;
    std::function<FailureOr<void>(HybridStudentRepository&)> change;
    // The operation's name as text, compared with the name of the queued item's operation.
    const char* queued;
    // The student's `archived` in the cloud once sent; none when the document is gone.
    std::optional<bool> archivedInCloud;
};

class HybridStudentUnreachableChanges : public HybridStudentRepositoryTest,
                                        public ::testing::WithParamInterface<UnreachableStudentChange> {};

TEST_P(HybridStudentUnreachableChanges, AreKeptOnTheDeskAndSentWhenTheServerIsBack) {
    const UnreachableStudentChange& c = GetParam();
    Student student = studentOf("s1", "Asha");
    student.archived = c.archivedBefore;
    putInCloud(student);
    // Order matters: this desk reads "Rao" first, and only then does the cloud change to "Iyer".
    // From here the local copy is stale in the last name.
    ASSERT_TRUE(repository->getStudentById("s1")); // this desk's copy
    Student elsewhere = student;
    elsewhere.lastName = QStringLiteral("Iyer");
    putInCloud(elsewhere);

    // The change itself has to use up all the failures, because one left over would strike a later
    // call such as the probe or the sync. That is why each case gives its own count.
    offline.backend->failNextOperations(c.droppedCalls, QStringLiteral("unavailable"), QStringLiteral("server down"));
    // The caller sees success although the server did not answer. The desk then regards itself as
    // offline, and the change waits in the queue.
    ASSERT_TRUE(c.change(*repository));
    EXPECT_FALSE(offline.stack.connectivity().online());
    const auto items = liveItems("s1");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(syncQueueOperationNames.name(items[0].operation), c.queued);

    // The probe finds the server again. It has to come before the sync, as the failed call left
    // the desk offline.
    ASSERT_TRUE(testing::probeCloudNow(offline.stack.connectivity()));
    sync();
    const auto document = offline.cloud->collection(collections::students).doc("s1").get();
    ASSERT_TRUE(document);
    // Turns the document into the form of the case table: its `archived` value, or none when it is
    // gone, as after the delete.
    EXPECT_EQ(document->exists() ? std::optional<bool>(document->get("archived").toBool()) : std::nullopt,
              c.archivedInCloud);
    // "Iyer" survives only if the sync does not write the desk's whole stale row, for that row
    // still says "Rao".
    if (document->exists()) EXPECT_EQ(document->get("lastName").toText(), "Iyer");
    EXPECT_TRUE(liveItems("s1").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HybridStudentUnreachableChanges,
    ::testing::Values(
        UnreachableStudentChange{"archive", 1, false, [](auto& r) { return r.archiveStudent("s1"); }, "UPDATE", true},
        UnreachableStudentChange{"restore", 1, true, [](auto& r) { return r.restoreStudent("s1"); }, "UPDATE", false},
        UnreachableStudentChange{"delete", 2, false, [](auto& r) { return r.deleteStudent("s1"); }, "DELETE",
                                 std::nullopt},
        UnreachableStudentChange{"update", 1, false,
                                 [](auto& r) -> FailureOr<void> {
                                     Student changed = studentOf("s1", "Ravi"); // over this desk's copy: "Rao"
                                     // The case table wants a result without a value, so the
                                     // updated student is dropped and only a failure is passed on.
                                     if (auto updated = r.updateStudent(changed); !updated) return updated.failure();
                                     return {};
                                 },
                                 "UPDATE", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HybridStudentRepositoryTest, AnOnlineUpdateOverAStaleCopyKeepsTheFieldAnotherDeskChanged) {
    putInCloud(studentOf("s1", "Asha"));
    ASSERT_TRUE(repository->getStudentById("s1"));
    Student elsewhere = studentOf("s1", "Asha");
    elsewhere.lastName = QStringLiteral("Iyer");
    putInCloud(elsewhere);

    // Three versions meet: the desk's copy is Asha Rao, the edit says Ravi Rao and the cloud holds
    // Asha Iyer. Against the desk's copy only the first name was edited, so the outcome is Ravi
    // Iyer, in the returned student, the cloud and the local row alike.
    const auto saved = repository->updateStudent(studentOf("s1", "Ravi"));
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    EXPECT_EQ(saved->lastName, "Iyer");
    const auto document = offline.cloud->collection(collections::students).doc("s1").get();
    EXPECT_EQ(document->get("firstName").toText(), "Ravi");
    EXPECT_EQ(document->get("lastName").toText(), "Iyer");
    EXPECT_EQ(row("s1")["lastName"], "Iyer");
}

TEST_F(HybridStudentRepositoryTest, WithoutStudentManageNothingIsWrittenOrQueued) {
    goOffline();
    ASSERT_TRUE(repository->createStudent(studentOf("s1", "Asha")));
    // Counts items of every status, so even an item that was added and then cancelled would show.
    const auto queuedBefore = offline.stack.syncQueue().allItems().value().size();
    user->role = UserRole::teacher;
    // Offline and online changes take different paths, and the permission has to stop both before
    // they touch a row or the queue.
    for (const bool online : {false, true}) {
        offline.network->set(online);
        const auto created = repository->createStudent(studentOf("s2", "Bela"));
        ASSERT_FALSE(created);
        EXPECT_EQ(created.failure().message, "Permission denied: studentManage");
        EXPECT_FALSE(repository->updateStudent(studentOf("s1", "Anita")));
        EXPECT_FALSE(repository->archiveStudent("s1"));
        EXPECT_FALSE(repository->deleteStudent("s1"));
        EXPECT_FALSE(repository->bulkDelete({"s1"}));
    }
    EXPECT_FALSE(row("s2").is_object());
    EXPECT_EQ(row("s1")["firstName"], "Asha");
    // Accepts a row without a deletion time or with a null one. An actual time would mean that the
    // refused delete had marked the row.
    EXPECT_FALSE(row("s1").contains("deletedAt") && !row("s1")["deletedAt"].is_null());
    EXPECT_EQ(offline.stack.syncQueue().allItems().value().size(), queuedBefore);
    EXPECT_TRUE(repository->getStudentById("s1")) << "a teacher still reads";
}

TEST_F(HybridStudentRepositoryTest, LocalRowsKeepToTheSchoolInEffectAndAStudentUsersOwnRecord) {
    goOffline();
    // Without a school in effect the super administrator can fill the local rows with students of
    // two schools, which the narrower reads below then have to tell apart.
    schoolInEffect.reset();
    user->role = UserRole::superAdmin;
    ASSERT_TRUE(repository->createStudent(studentOf("a1", "Asha", "A")));
    ASSERT_TRUE(repository->createStudent(studentOf("b1", "Bela", "B")));
    ASSERT_TRUE(repository->createStudent(studentOf("a2", "Chitra", "A")));
    EXPECT_EQ(repository->getStudents({}).value().size(), 3u) << "no school in effect: every school";

    schoolInEffect = QStringLiteral("A");
    // With school A in effect, b1 is out of reach although its row is still there. Reads and
    // writes by id answer as for an unknown student, and a list asked for school B is empty and
    // not a failure.
    EXPECT_EQ(repository->getStudentById("b1").failure().message, "Student not found");
    EXPECT_EQ(studentIds(repository->getStudents({}).value()).size(), 2);
    EXPECT_TRUE(repository->getStudents(schoolList("B")).value().empty());
    // Unlike the delete of an id that has no row at all, which is queued, this one fails: the row
    // exists but belongs to another school.
    EXPECT_EQ(repository->deleteStudent("b1").failure().message, "Student not found");
    EXPECT_EQ(repository->updateStudent(studentOf("b1", "Bina", "B")).failure().message, "Student not found");
    EXPECT_FALSE(repository->createStudent(studentOf("b2", "Bina", "B")));
    EXPECT_EQ(row("b1")["firstName"], "Bela");

    // The student user's uid equals the id of record a1, which makes that record the user's own.
    // The classmate a2 is hidden even though it is in the same school.
    user = AppUser{.uid = QStringLiteral("a1"), .role = UserRole::student, .schoolId = QStringLiteral("A")};
    EXPECT_EQ(repository->getStudentById("a1").value().firstName, "Asha");
    EXPECT_EQ(repository->getStudentById("a2").failure().message, "Student not found");
    EXPECT_EQ(studentIds(repository->getStudents(schoolList()).value()), QStringList{"a1"});
}

} // namespace
} // namespace morvik
