/*
 * Tests a teacher repository that answers from local rows and a cached list, and passes changes to
 * the cloud directly or through a queue. Online, a change goes to the cloud and leaves a clean
 * row; offline, or when the cloud reports itself unavailable, it leaves a dirty row and a queued
 * item that a later sync sends. The tests look at four places after each kind of step: the row,
 * the queue, the cache and the cloud document. Reads start background work, so tests settle or
 * sync before checking its effect. Table-driven cases share one fixture, which must report itself
 * ready first.
 */
#include "app/features/teachers/data/hybrid_teacher_repository.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/teachers/data/teacher_repository_impl.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/cloud_probe.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"
#include "teacher_fixtures.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace morvik {
namespace {

using testing::processEventsUntil;
using testing::sampleTeacher;

// A failure becomes a one-element list holding its message. Comparing lists then tells a failed
// read from an empty one, and a mismatch prints the reason.
QStringList teacherIdsOf(const FailureOr<std::vector<Teacher>>& list) {
    if (!list) return {"failure: " + list.failure().message};
    QStringList ids;
    for (const Teacher& teacher : *list)
        ids << teacher.id;
    return ids;
}

// The offline stack over a memory cloud, the cloud repository over that cloud and the offline-first one
// over both, for a school administrator of school A unless the test signs in someone else.
class HybridTeacherFixture {
public:
    // Set-up success is kept in a flag because GoogleTest's fatal assertions cannot be used in a
    // constructor; each test or its SetUp asserts the flag. When the build fails, the wait for the
    // synchroniser is skipped.
    HybridTeacherFixture() {
        ready = offline.build() &&
                processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
        // The callbacks read the fixture's members at each call, so a test can change the user or
        // the school after construction and the repositories follow. They capture this object,
        // which must therefore stay where it is.
        const RegisterAccessSources access{[this] { return user; }, [this] { return schoolInEffect; }};
        cloud = std::make_shared<TeacherRepositoryImpl>(*offline.cloud, access);
        repository.emplace(cloud, OfflineRegisterStore::servicesOf(offline.stack), access);
    }

    void goOffline() { offline.network->set(false); }
    void goOnline() { offline.network->set(true); }
    // A teacher stored in the cloud for school A and kept as a clean local row.
    void seed(const Teacher& teacher, const QString& schoolId = QStringLiteral("A"), bool local = true) {
        // The converted teacher is given its school here, as the record itself does not supply it.
        // With `local` false the teacher exists in the cloud only, which is how tests model a
        // record this desk has not yet read.
        DocumentMap data = teacherToDocument(teacher);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(offline.cloud->collection(collections::teachers).doc(teacher.id).set(data));
        if (local) {
            ASSERT_TRUE(offline.db.put(LocalEntityType::teacher,
                                       HybridTeacherRepository::rowOf(teacher, false, schoolId, offline.clock.now())));
        }
    }
    // A failed read and an absent document look alike here: both give nullopt.
    std::optional<DocumentMap> inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::teachers).doc(id).get();
        if (!document || !document->exists()) return std::nullopt;
        return document->data();
    }
    std::optional<Json> row(const QString& id) { return offline.db.getById(LocalEntityType::teacher, id); }
    // Keeps the items that are neither cancelled nor completed. A change replaced by a later one
    // therefore no longer counts, while an item in another state, such as one still waiting, does.
    std::vector<SyncQueueItemModel> liveItems(const QString& entityId) {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityId == entityId && item.status != SyncOperationStatus::cancelled &&
                item.status != SyncOperationStatus::completed)
                live.push_back(item);
        return live;
    }
    // The background work, then one full run of the synchroniser for school A.
    void sync() {
        // Posted work is let in first, since a read may have scheduled a refresh or a pass of its
        // own. That pass must end before the explicit run starts, so that the run covers what is
        // queued by then. The last drain delivers what the run posted.
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        const QFuture<void> run = offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        testing::drainEvents();
    }
    // Lets background work finish without starting a full run, so a test can look at what a read
    // alone set going.
    void settle() {
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    }
    CachedJson cached() { return offline.stack.cache().teachers(QStringLiteral("A")); }
    // Puts one teacher, id t-1, in the list cached for school A. That id is different from the t1
    // the tests seed, so a list from the cache can be told from one read from the table.
    void warmCache() {
        ASSERT_TRUE(
            offline.stack.cache().cacheTeachers(QStringLiteral("A"), Json::array({teacherToJson(sampleTeacher())})));
    }

    // The order of these members matters. The offline stack is built from the folder's path, and
    // members are destroyed in reverse, so the repositories go before the stack they use and the
    // stack goes before its folder. The console capture comes first and so spans the life of all
    // the others.
    testing::ConsoleCapture console;
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    bool ready = false;
    // Tests assign a new user here to change who is calling; the repositories see it on their next
    // call.
    std::optional<AppUser> user =
        AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")};
    std::optional<QString> schoolInEffect = QStringLiteral("A");
    std::shared_ptr<TeacherRepositoryImpl> cloud;
    std::optional<HybridTeacherRepository> repository;
};

// SetUp asserts the flag from the constructor, so a stack that failed to build stops the test
// before its body runs.
class HybridTeacherRepositoryTest : public ::testing::Test, protected HybridTeacherFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ready); }
};

// The row states a change may leave: clean is synced; dirty is pending upload; softDeleted is
// pending too and carries a deletion time; gone means no row at all.
enum class TeacherRowAfter { clean, dirty, gone, softDeleted };

// One change online or offline, of teacher t1 (stored in the cloud and kept locally, archived when the
// case says so): what it gives, what the local row, the queue, the cache and the cloud then hold.
struct TeacherWriteCase {
    const char* name;
    bool online;
    bool startArchived;
    // The change; the id of the teacher it changed.
    std::function<FailureOr<QString>(HybridTeacherRepository&)> change;
    TeacherRowAfter row;
    // No value means the row's archived flag is not checked, as in the delete cases.
    std::optional<bool> rowArchived;
    // The live queue item's operation and priority, or none.
    const char* queued;
    // Compared only when an item is expected in the queue; the online cases carry 0 as a filler.
    qint64 priority;
    // Whether the cloud has the teacher afterwards, and its archived flag there.
    bool inCloud;
    // No value leaves the flag unchecked: either the cloud has no such teacher, or the case is
    // only about whether the document is still there.
    std::optional<bool> cloudArchived;

    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
    // place of its raw bytes.
    friend void PrintTo(const TeacherWriteCase& c, std::ostream* os) { *os << c.name; }
};

class HybridTeacherWrites : public ::testing::TestWithParam<TeacherWriteCase>, protected HybridTeacherFixture {};

// Reduces a saved teacher to its id, so that creates and updates fit the same table column as
// changes that return nothing.
FailureOr<QString> teacherIdOr(const FailureOr<Teacher>& teacher) {
    if (!teacher) return teacher.failure();
    return teacher->id;
}

// Archive, restore and delete return no teacher, so the id of the one they were asked to change is
// filled in.
FailureOr<QString> teacherT1Or(const FailureOr<void>& done) {
    if (!done) return done.failure();
    return QStringLiteral("t1");
}

TEST_P(HybridTeacherWrites, LeaveTheRowQueueCacheAndCloudAsTheirPathSays) {
    const TeacherWriteCase& c = GetParam();
    ASSERT_TRUE(ready);
    Teacher t1 = sampleTeacher("t1");
    t1.archived = c.startArchived;
    seed(t1);
    // The cache is filled before the change, because its absence at the end proves something only
    // if a list was there.
    warmCache();
    offline.clock.set(QDateTime(QDate(2026, 5, 1), QTime(9, 30), Qt::LocalTime));
    if (!c.online) goOffline();

    const auto changed = c.change(*repository);
    ASSERT_TRUE(changed) << changed.failure().message.toStdString();
    // For a create this is the new teacher's id, so all the checks below look at the new record
    // and not at the seeded t1.
    const QString id = *changed;

    const auto stored = row(id);
    switch (c.row) {
    case TeacherRowAfter::gone:
        EXPECT_FALSE(stored);
        break;
    case TeacherRowAfter::clean:
    case TeacherRowAfter::dirty:
    case TeacherRowAfter::softDeleted:
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["dirty"], c.row != TeacherRowAfter::clean);
        EXPECT_EQ((*stored)["syncStatus"], c.row == TeacherRowAfter::clean ? "synced" : "pending");
        // A deletion time that is missing and one that is null both count as not deleted.
        EXPECT_EQ(stored->contains("deletedAt") && !(*stored)["deletedAt"].is_null(),
                  c.row == TeacherRowAfter::softDeleted);
        EXPECT_EQ((*stored)["schoolId"], "A");
        if (c.rowArchived) {
            EXPECT_EQ((*stored)["archived"], *c.rowArchived);
        }
        break;
    }
    const auto items = liveItems(id);
    // Exactly one live item is expected for an offline change. For an online one there must be
    // none, or the sync would send a change the cloud already has.
    if (c.queued) {
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(syncQueueOperationNames.name(items[0].operation), c.queued);
        EXPECT_EQ(static_cast<qint64>(items[0].priority), c.priority);
        EXPECT_EQ(items[0].entityType, "teacher");
        EXPECT_EQ(items[0].schoolId, "A");
        // A removal carries the old row as its payload, so it is checked by the employee code;
        // inserts and updates are checked by the school they carry.
        if (items[0].operation == SyncQueueOperation::remove) {
            EXPECT_EQ(items[0].payload["employeeCode"], "EMP-001") << "the row as it was";
        } else {
            EXPECT_EQ(items[0].payload["schoolId"], "A");
        }
    } else {
        EXPECT_TRUE(items.empty());
    }
    EXPECT_FALSE(cached()) << "every change drops the cached list";
    // For offline cases this is the state before the upload. In "archive offline", for example,
    // the row is archived but the cloud still holds false.
    const auto document = inCloud(id);
    EXPECT_EQ(document.has_value(), c.inCloud);
    if (document && c.cloudArchived) {
        EXPECT_EQ(document->value("archived"), DocumentValue(*c.cloudArchived));
    }
}

// The empty id marks a teacher that has not been stored, which leaves the choice of id to the
// create.
Teacher newTeacherZoya() {
    return sampleTeacher(QString(), QStringLiteral("Zoya"), QStringLiteral("EMP-900"));
}
Teacher editedTeacherT1() {
    Teacher t = sampleTeacher("t1");
    t.designation = QStringLiteral("TGT");
    return t;
}

// Online and offline versions of a change stand side by side. Offline creates and plain updates
// queue at priority 3, archive and restore are updates at 4, and deletes are at 2. Take "restore
// offline": t1 starts archived, the row becomes dirty with archived false, an UPDATE at 4 waits,
// and the cloud still says true. The bulk changes must leave the same state as their single forms.
INSTANTIATE_TEST_SUITE_P(
    Table, HybridTeacherWrites,
    ::testing::Values(
        TeacherWriteCase{"create online", true, false,
                         [](auto& r) { return teacherIdOr(r.createTeacher(newTeacherZoya())); }, TeacherRowAfter::clean,
                         false, nullptr, 0, true, false},
        TeacherWriteCase{"create offline", false, false,
                         [](auto& r) { return teacherIdOr(r.createTeacher(newTeacherZoya())); }, TeacherRowAfter::dirty,
                         false, "INSERT", 3, false, std::nullopt},
        TeacherWriteCase{"update online", true, false,
                         [](auto& r) { return teacherIdOr(r.updateTeacher(editedTeacherT1())); },
                         TeacherRowAfter::clean, false, nullptr, 0, true, false},
        TeacherWriteCase{"update offline", false, false,
                         [](auto& r) { return teacherIdOr(r.updateTeacher(editedTeacherT1())); },
                         TeacherRowAfter::dirty, false, "UPDATE", 3, true, false},
        TeacherWriteCase{"archive online", true, false, [](auto& r) { return teacherT1Or(r.archiveTeacher("t1")); },
                         TeacherRowAfter::clean, true, nullptr, 0, true, true},
        TeacherWriteCase{"archive offline", false, false, [](auto& r) { return teacherT1Or(r.archiveTeacher("t1")); },
                         TeacherRowAfter::dirty, true, "UPDATE", 4, true, false},
        TeacherWriteCase{"restore online", true, true, [](auto& r) { return teacherT1Or(r.restoreTeacher("t1")); },
                         TeacherRowAfter::clean, false, nullptr, 0, true, false},
        TeacherWriteCase{"restore offline", false, true, [](auto& r) { return teacherT1Or(r.restoreTeacher("t1")); },
                         TeacherRowAfter::dirty, false, "UPDATE", 4, true, true},
        TeacherWriteCase{"delete online", true, false, [](auto& r) { return teacherT1Or(r.deleteTeacher("t1")); },
                         TeacherRowAfter::gone, std::nullopt, nullptr, 0, false, std::nullopt},
        TeacherWriteCase{"delete offline", false, false, [](auto& r) { return teacherT1Or(r.deleteTeacher("t1")); },
                         TeacherRowAfter::softDeleted, std::nullopt, "DELETE", 2, true, std::nullopt},
        TeacherWriteCase{"bulk archive online", true, false, [](auto& r) { return teacherT1Or(r.bulkArchive({"t1"})); },
                         TeacherRowAfter::clean, true, nullptr, 0, true, true},
        TeacherWriteCase{"bulk restore offline", false, true,
                         [](auto& r) { return teacherT1Or(r.bulkRestore({"t1"})); }, TeacherRowAfter::dirty, false,
                         "UPDATE", 4, true, true},
        TeacherWriteCase{"bulk delete online", true, false, [](auto& r) { return teacherT1Or(r.bulkDelete({"t1"})); },
                         TeacherRowAfter::gone, std::nullopt, nullptr, 0, false, std::nullopt},
        TeacherWriteCase{"bulk delete offline", false, false, [](auto& r) { return teacherT1Or(r.bulkDelete({"t1"})); },
                         TeacherRowAfter::softDeleted, std::nullopt, "DELETE", 2, true, std::nullopt}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "bulk archive
        // online" becomes "bulk_archive_online".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(HybridTeacherRepositoryTest, CreatesGiveTheDatabasesIdOnlineAndAUuidOrTheGivenIdOffline) {
    // Online, the id from the form is dropped in favour of the one the database gives, and the
    // local row must use that one too. Otherwise the row and its cloud document would part ways.
    const auto online = repository->createTeacher(sampleTeacher("form-id"));
    ASSERT_TRUE(online);
    EXPECT_NE(online->id, "form-id");
    EXPECT_TRUE(row(online->id)) << "the local row carries the database's id";

    goOffline();
    const auto created = repository->createTeacher(newTeacherZoya());
    ASSERT_TRUE(created);
    // The pattern requires the version digit 4 at the start of the third group and one of 8, 9, a
    // or b at the start of the fourth, which are the marks of a random UUID.
    static const QRegularExpression uuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(uuidV4.match(created->id).hasMatch()) << created->id.toStdString();
    EXPECT_EQ(created->createdAt, PreciseDateTime(offline.clock.now()));
    // Offline, an id that is already present is kept; a UUID is made only when the id is empty.
    EXPECT_EQ(repository->createTeacher(sampleTeacher("given")).value().id, "given");
}

TEST_F(HybridTeacherRepositoryTest, ABulkArchiveOfflineStopsAtTheFirstIdWithoutARow) {
    seed(sampleTeacher("t1"));
    seed(sampleTeacher("t3"));
    goOffline();
    // The ids are taken in order: t1 is archived, t2 has no row and ends the call with a failure,
    // and t3 is not reached. What was done for t1 stays done, so a failed bulk call does not mean
    // that nothing changed.
    EXPECT_EQ(repository->bulkArchive({"t1", "t2", "t3"}).failure(), GenericFailure("Teacher not found"));
    EXPECT_EQ(row("t1").value()["archived"], true);
    EXPECT_EQ(row("t3").value()["archived"], false);
    EXPECT_TRUE(liveItems("t3").empty());
}

TEST_F(HybridTeacherRepositoryTest, AFailedOnlineWriteLeavesTheTableAndQueueUntouched) {
    seed(sampleTeacher("t1"));
    const Json before = row("t1").value();
    // The next cloud operation fails with "internal", which is an answer from the server and not a
    // lost connection. The change must be reported as failed and not kept for later, unlike the
    // "unavailable" failures tested further down.
    offline.backend->failNextOperations(1, QStringLiteral("internal"), QStringLiteral("cloud broke"));
    EXPECT_EQ(repository->archiveTeacher("t1").failure(), ServerFailure("internal: cloud broke"));
    // The first armed failure was used up by the archive, so the create needs one of its own.
    offline.backend->failNextOperations(1, QStringLiteral("internal"), QStringLiteral("cloud broke"));
    EXPECT_FALSE(repository->createTeacher(newTeacherZoya()));
    EXPECT_EQ(row("t1").value(), before);
    // The whole queue is checked, not just its live items, so even a queued and then cancelled
    // change would show.
    EXPECT_TRUE(offline.stack.syncQueue().allItems().value().empty());
    EXPECT_EQ(offline.db.query(LocalEntityType::teacher, LocalQuery{}).size(), 1u);
}

// A save whose cloud call cannot reach the server: kept on this desk and queued, the desk offline
// until the probe finds the server again, then sent by the sync.
struct UnreachableSaveCase {
    const char* name;
    std::function<FailureOr<Teacher>(HybridTeacherRepository&)> save;
    // The first name the cloud holds until the sync ("" for none).
    const char* cloudBefore;
};

class HybridTeacherUnreachableSaves : public ::testing::TestWithParam<UnreachableSaveCase>,
                                      protected HybridTeacherFixture {};

TEST_P(HybridTeacherUnreachableSaves, KeepTheChangeOnTheDeskAndSendItWhenTheServerIsBack) {
    ASSERT_TRUE(ready);
    seed(sampleTeacher("t1"));
    // The network switch stays on; only this one cloud call reports "unavailable". The save must
    // still succeed, and the failed call alone must turn the desk offline and start the probing.
    offline.backend->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("server down"));
    const auto saved = GetParam().save(*repository);
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();

    HybridConnectivityService& connectivity = offline.stack.connectivity();
    EXPECT_FALSE(connectivity.online());
    EXPECT_TRUE(connectivity.isProbing());
    // A row without the key counts as not dirty, so the check also fails if the flag is missing.
    EXPECT_EQ(row(saved->id).value().value("dirty", false), true);
    EXPECT_EQ(liveItems(saved->id).size(), 1u);
    // Reads the cloud again at each call, so the same lambda serves before and after the sync. An
    // absent document gives an empty text, which is what the create case expects at first.
    const auto cloudFirstName = [&] {
        const auto document = inCloud(saved->id);
        return document ? document->value("firstName").toText() : QString();
    };
    EXPECT_EQ(cloudFirstName(), GetParam().cloudBefore);

    // A probe that finds the server still away must leave the desk offline; only the later one,
    // with the server reachable, may bring it back. The sync comes last, because a queued change
    // can only be sent once the desk is online.
    offline.backend->setUnreachable(true);
    ASSERT_TRUE(testing::probeCloudNow(connectivity));
    EXPECT_FALSE(connectivity.online());
    offline.backend->setUnreachable(false);
    ASSERT_TRUE(testing::probeCloudNow(connectivity));
    EXPECT_TRUE(connectivity.online());
    sync();

    EXPECT_EQ(cloudFirstName(), "Ravi");
    EXPECT_TRUE(liveItems(saved->id).empty());
}

// The update changes the first name from "Anil" to "Ravi", so the cloud shows "Anil" until the
// sync. The created teacher has no cloud document before it, hence the empty text.
INSTANTIATE_TEST_SUITE_P(Saves, HybridTeacherUnreachableSaves,
                         ::testing::Values(UnreachableSaveCase{"update",
                                                               [](HybridTeacherRepository& repository) {
                                                                   return repository.updateTeacher(
                                                                       sampleTeacher("t1", "Ravi"));
                                                               },
                                                               "Anil"},
                                           UnreachableSaveCase{"create",
                                                               [](HybridTeacherRepository& repository) {
                                                                   Teacher fresh = sampleTeacher("", "Ravi", "EMP-777");
                                                                   return repository.createTeacher(fresh);
                                                               },
                                                               ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// An archive, restore or delete whose cloud call cannot reach the server: kept on this desk and
// queued, the desk offline until the probe finds the server again, then sent by the sync.
struct UnreachableChangeCase {
    const char* name;
    bool archivedBefore;
    std::function<FailureOr<void>(HybridTeacherRepository&)> change;
    const char* queued;
    // The teacher's `archived` in the cloud once sent; none when the document is gone.
    std::optional<bool> archivedInCloud;
};

// Covers changes that return no teacher, which is why these cases are apart from the saves above.
class HybridTeacherUnreachableChanges : public ::testing::TestWithParam<UnreachableChangeCase>,
                                        protected HybridTeacherFixture {};

TEST_P(HybridTeacherUnreachableChanges, AreKeptOnTheDeskAndSentWhenTheServerIsBack) {
    const UnreachableChangeCase& c = GetParam();
    ASSERT_TRUE(ready);
    Teacher teacher = sampleTeacher("t1");
    teacher.archived = c.archivedBefore;
    seed(teacher);
    offline.backend->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("server down"));
    ASSERT_TRUE(c.change(*repository));

    HybridConnectivityService& connectivity = offline.stack.connectivity();
    EXPECT_FALSE(connectivity.online());
    const auto items = liveItems("t1");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(syncQueueOperationNames.name(items[0].operation), c.queued);
    // Even in the delete cases the document must still be there at this point, since its value is
    // read without a check; its flag is the one it was seeded with.
    EXPECT_EQ(inCloud("t1").value().value("archived").toBool(), c.archivedBefore) << "not sent yet";

    // One probe is enough here: the failure was armed for a single operation and is spent, so the
    // server answers again.
    ASSERT_TRUE(testing::probeCloudNow(connectivity));
    EXPECT_TRUE(connectivity.online());
    sync();
    const auto document = inCloud("t1");
    // A missing document is mapped to no value, so one comparison covers both outcomes: true or
    // false after an archive or restore, and nothing after a delete.
    EXPECT_EQ(document ? std::optional<bool>(document->value("archived").toBool()) : std::nullopt, c.archivedInCloud);
    EXPECT_TRUE(liveItems("t1").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HybridTeacherUnreachableChanges,
    ::testing::Values(
        UnreachableChangeCase{"archive", false, [](auto& r) { return r.archiveTeacher("t1"); }, "UPDATE", true},
        UnreachableChangeCase{"restore", true, [](auto& r) { return r.restoreTeacher("t1"); }, "UPDATE", false},
        UnreachableChangeCase{"bulk_archive", false, [](auto& r) { return r.bulkArchive({"t1"}); }, "UPDATE", true},
        UnreachableChangeCase{"delete", false, [](auto& r) { return r.deleteTeacher("t1"); }, "DELETE", std::nullopt},
        UnreachableChangeCase{"bulk_delete", false, [](auto& r) { return r.bulkDelete({"t1"}); }, "DELETE",
                              std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An online save made over this desk's copy after another desk changed another field in the cloud:
// whether the cloud's copy is read now or the read is dropped (the change then waits on the desk),
// both changes stay.
struct StaleCopyCase {
    const char* name;
    // How many cloud operations fail from the start of the save: 0 lets the cloud's copy be read,
    // and 1 drops the first call.
    int droppedReads;
};

class HybridTeacherStaleCopySaves : public ::testing::TestWithParam<StaleCopyCase>, protected HybridTeacherFixture {};

TEST_P(HybridTeacherStaleCopySaves, KeepTheFieldAnotherDeskChanged) {
    ASSERT_TRUE(ready);
    seed(sampleTeacher("t1"));
    // Another desk's edit is imitated by writing to the cloud directly. The local row stays clean
    // and still says "Kumar", so this desk does not know about "Iyer".
    DocumentMap elsewhere = inCloud("t1").value();
    elsewhere.set("lastName", "Iyer");
    ASSERT_TRUE(offline.cloud->collection(collections::teachers).doc("t1").set(elsewhere));

    if (GetParam().droppedReads > 0)
        offline.backend->failNextOperations(GetParam().droppedReads, QStringLiteral("unavailable"),
                                            QStringLiteral("dropped"));
    // The teacher handed over holds all fields, including the outdated last name. Measured against
    // the local row, only the first name differs (Anil to Ravi), so only that field may win.
    // Sending the whole record would put "Kumar" back over "Iyer".
    const auto saved = repository->updateTeacher(sampleTeacher("t1", "Ravi")); // this desk's copy: "Kumar"
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    // Probed in both cases; it matters after the dropped call, which leaves the change waiting
    // until the desk is online again.
    ASSERT_TRUE(testing::probeCloudNow(offline.stack.connectivity()));
    sync();

    const DocumentMap stored = inCloud("t1").value();
    EXPECT_EQ(stored.value("firstName").toText(), "Ravi");
    EXPECT_EQ(stored.value("lastName").toText(), "Iyer");
    EXPECT_TRUE(liveItems("t1").empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, HybridTeacherStaleCopySaves,
                         ::testing::Values(StaleCopyCase{"CloudCopyRead", 0}, StaleCopyCase{"CloudCopyDropped", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HybridTeacherRepositoryTest, ATeacherDeletedOfflineIsReadableByIdButNotListed) {
    seed(sampleTeacher("t1"));
    seed(sampleTeacher("t2", "Bela"));
    goOffline();
    // Deleting offline keeps the row and marks it, since the removal still has to be uploaded. The
    // lookup by id finds that row, while the list leaves it out.
    ASSERT_TRUE(repository->deleteTeacher("t1"));
    EXPECT_EQ(repository->getTeacherById("t1").value().firstName, "Anil");
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t2"}));
}

TEST_F(HybridTeacherRepositoryTest, OfflineListsComeFromTheCacheOrTheTableByFirstName) {
    goOffline();
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList()) << "nothing kept: an empty list";
    for (const char* name : {"Chetan", "anil", "Bela", "Zoya"})
        seed(sampleTeacher(QStringLiteral("t-") + name, name));
    // Names are compared by character code, so capitals sort before small letters: "Zoya" comes
    // before "anil".
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t-Bela", "t-Chetan", "t-Zoya", "t-anil"}))
        << "code-unit order";
    TeacherQueryParams search;
    search.searchQuery = QStringLiteral("BEL");
    EXPECT_EQ(teacherIdsOf(repository->getTeachers(search)), QStringList({"t-Bela"}));

    // The cached list holds only t-1, which is not in the table, so the next result shows which
    // source was read. A search finds t-Bela although the cache lacks her, because it goes past
    // the cache.
    warmCache();
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t-1"})) << "the cached list first";
    EXPECT_EQ(teacherIdsOf(repository->getTeachers(search)), QStringList({"t-Bela"})) << "a search reads the table";
}

TEST_F(HybridTeacherRepositoryTest, OfflineListsPageAsAskedAndNeverStopAtTwenty) {
    goOffline();
    QStringList all;
    // Numbers 10 to 34 make 25 teachers, enough to go past twenty, and their equal width makes
    // text order match number order.
    for (int n = 10; n < 35; ++n) {
        const QString name = QStringLiteral("Teacher%1").arg(n);
        seed(sampleTeacher(QStringLiteral("t-") + name, name));
        all << QStringLiteral("t-") + name;
    }
    // With 25 teachers, offset 20 and limit 20 give the last five, a limit of 0 means no limit,
    // and offset 30 lies past the end and gives an empty list rather than a failure.
    const struct {
        qint64 offset;
        qint64 limit;
        QStringList ids;
    } pages[] = {{0, 20, all.mid(0, 20)}, {20, 20, all.mid(20)}, {0, 100, all}, {0, 0, all}, {30, 20, {}}};
    for (const auto& page : pages) {
        TeacherQueryParams params;
        params.offset = page.offset;
        params.limit = page.limit;
        EXPECT_EQ(teacherIdsOf(repository->getTeachers(params)), page.ids) << page.offset << '+' << page.limit;
    }
}

TEST_F(HybridTeacherRepositoryTest, OnlineALocalListAnswersAtOnceAndTheRefreshIsFollowedByASync) {
    seed(sampleTeacher("t1"));
    goOffline();
    // Made offline, this teacher exists only as a dirty row and a queued insert, so it shows up in
    // local lists but not yet in the cloud.
    ASSERT_TRUE(repository->createTeacher(sampleTeacher("queued", "Queued")));
    goOnline();
    // Stored in the cloud alone, so its local row can appear only through a refresh.
    seed(sampleTeacher("t-new", "Nila"), "A", false);

    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t1", "queued"}));
    EXPECT_FALSE(row("t-new")) << "the refresh runs later";
    settle();
    EXPECT_TRUE(row("t-new"));
    ASSERT_TRUE(cached());
    // The cloud held t1 and t-new when it was read. The queued teacher had not been uploaded then,
    // so the count is 2 although the table has three rows.
    EXPECT_EQ(cached()->size(), 2u) << "the cloud list as it was read";
    EXPECT_TRUE(processEventsUntil([&] { return inCloud("queued").has_value(); })) << "the sync pass uploads";
}

TEST_F(HybridTeacherRepositoryTest, TheSyncPassFollowsAFailedRefreshToo) {
    seed(sampleTeacher("t1"));
    goOffline();
    ASSERT_TRUE(repository->createTeacher(sampleTeacher("queued", "Queued")));
    goOnline();
    ASSERT_TRUE(repository->getTeachers({}));
    // Armed after the list has returned, so the failure hits the background refresh and not the
    // list call itself. The queued teacher must still reach the cloud afterwards.
    offline.backend->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("cloud away"));
    settle();
    EXPECT_FALSE(console.matching("Hybrid silent refresh failed").isEmpty())
        << console.lines().join('\n').toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return inCloud("queued").has_value(); }));
}

TEST_F(HybridTeacherRepositoryTest, OnlineAnEmptyLocalListWaitsForTheCloudAndShowsItsFailure) {
    seed(sampleTeacher("t-b"), "A", false);
    seed(sampleTeacher("t-a", "Zara"), "A", false);
    // With no local rows there is nothing to show at once, so the list call waits for the cloud
    // and takes this failure. It is spent by then, which lets the background refresh that follows
    // succeed.
    offline.backend->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("cloud away"));
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"failure: unavailable: cloud away"}))
        << "the cloud's failure, never an empty success";
    settle();
    EXPECT_EQ(row("t-a").value()["dirty"], false) << "the background refresh kept the cloud list";
    // The order follows the first names, Anil before Zara, and not the ids.
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t-b", "t-a"}));
}

// The repository for a school administrator of A with rows of A, of B and of no school.
class HybridTeacherSchools : public HybridTeacherRepositoryTest {
protected:
    // The base SetUp runs first, because it checks that the stack was built. The rows are clean
    // and are put in the local table only, and the desk then goes offline so that the answers come
    // from that table.
    void SetUp() override {
        HybridTeacherRepositoryTest::SetUp();
        for (const auto& [id, school] :
             std::vector<std::pair<QString, QString>>{{"t-a", "A"}, {"t-b", "B"}, {"t-none", ""}})
            ASSERT_TRUE(
                offline.db.put(LocalEntityType::teacher,
                               HybridTeacherRepository::rowOf(sampleTeacher(id), false, school, offline.clock.now())));
        goOffline();
    }
};

TEST_F(HybridTeacherSchools, AnOperationByIdOnAnotherSchoolsRowIsNotFound) {
    const Failure notFound = GenericFailure("Teacher not found");
    // The administrator's own row is found, which shows that the failures below are due to the
    // school and not to the set-up.
    EXPECT_TRUE(repository->getTeacherById("t-a"));
    EXPECT_EQ(repository->getTeacherById("t-b").failure(), notFound);
    Teacher changed = sampleTeacher("t-b");
    changed.firstName = QStringLiteral("Changed");
    EXPECT_EQ(repository->updateTeacher(changed).failure(), notFound);
    EXPECT_EQ(repository->archiveTeacher("t-b").failure(), notFound);
    EXPECT_EQ(repository->deleteTeacher("t-b").failure(), notFound);
    // A refused change must leave the other school's row neither edited nor dirty, and the queue
    // empty, or a later sync would carry the change to the cloud.
    EXPECT_EQ(row("t-b").value()["firstName"], "Anil");
    EXPECT_EQ(row("t-b").value()["dirty"], false);
    EXPECT_TRUE(offline.stack.syncQueue().allItems().value().empty());

    user = AppUser{.uid = QStringLiteral("root"), .role = UserRole::superAdmin};
    EXPECT_TRUE(repository->getTeacherById("t-b")) << "a super administrator reads any school";
}

TEST_F(HybridTeacherSchools, AnEmptySchoolListsOnlyRowsStoredWithoutOne) {
    // The user stays an administrator of A; only the school in effect is missing. That must narrow
    // the list to rows with an empty school, not open it to the rows of all schools.
    schoolInEffect = std::nullopt;
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t-none"}));
    schoolInEffect = QStringLiteral("A");
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t-a"}));
}

TEST_F(HybridTeacherRepositoryTest, TheCachedListHoldsOnlyTheActiveListReadWithoutSearch) {
    seed(sampleTeacher("t1"));
    seed(sampleTeacher("t2", "Bela"));
    Teacher archived = sampleTeacher("t3", "Chetan");
    archived.archived = true;
    // The archived teacher is in the cloud only. The archived list therefore finds no local rows
    // and has to wait for the cloud, which also brings the row into the table.
    seed(archived, "A", false);

    TeacherQueryParams archivedList;
    archivedList.archived = true;
    EXPECT_EQ(teacherIdsOf(repository->getTeachers(archivedList)), QStringList({"t3"})) << "awaited from the cloud";
    EXPECT_EQ(row("t3").value()["archived"], true) << "the rows are refreshed";
    EXPECT_FALSE(cached()) << "an archived read does not stand for the cached list";
    TeacherQueryParams search;
    search.searchQuery = QStringLiteral("bela");
    ASSERT_TRUE(repository->getTeachers(search));
    settle();
    EXPECT_FALSE(cached()) << "nor does a searched one";

    // Nothing is cached yet, so this list comes from the table. It leaves out t3, whose archived
    // row is now stored there.
    goOffline();
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t1", "t2"}));
    goOnline();
    ASSERT_TRUE(repository->getTeachers({}));
    settle();
    ASSERT_TRUE(cached());
    // The plain list fills the cache with the two active teachers. Had an archived or searched
    // read been cached, offline lists would have shown that part as the whole.
    EXPECT_EQ(cached()->size(), 2u);
}

TEST_F(HybridTeacherRepositoryTest, ACloudCopyLeavesAnOfflineChangeInPlaceUntilItUploads) {
    seed(sampleTeacher("t1"));
    goOffline();
    ASSERT_TRUE(repository->updateTeacher(editedTeacherT1()));
    goOnline();
    // Online, the cloud still holds the old designation when this read runs. A dirty row must win
    // over it, or the edit would vanish from the screen and, once marked clean, would count as
    // already sent.
    const auto read = repository->getTeacherById("t1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->designation, "TGT") << "not shown reverted";
    EXPECT_EQ(row("t1").value()["dirty"], true) << "not marked clean";
    EXPECT_EQ(teacherIdsOf(repository->getTeachers({})), QStringList({"t1"}));
    // Checked on a second call, after the first list had the chance to start a refresh; the unsent
    // edit must still be shown.
    EXPECT_EQ(repository->getTeachers({}).value().front().designation, "TGT");
    sync();
    EXPECT_EQ(inCloud("t1").value().value("designation"), DocumentValue("TGT"));
}

TEST_F(HybridTeacherRepositoryTest, ATeacherCreatedOrArchivedThenDeletedOfflineStaysDeletedAfterTheSync) {
    seed(sampleTeacher("t1"));
    goOffline();
    const auto created = repository->createTeacher(newTeacherZoya());
    ASSERT_TRUE(created);
    // The teacher was never uploaded, so after the sync the cloud must hold no document for it,
    // neither from the insert nor from what the delete left behind.
    ASSERT_TRUE(repository->deleteTeacher(created->id));
    ASSERT_TRUE(repository->archiveTeacher("t1"));
    ASSERT_TRUE(repository->deleteTeacher("t1"));
    // The delete takes the place of the waiting archive: one live item remains, and it is the
    // removal. With both still live, an update could reach the cloud for a teacher who is to be
    // gone.
    ASSERT_EQ(liveItems("t1").size(), 1u);
    EXPECT_EQ(liveItems("t1")[0].operation, SyncQueueOperation::remove);

    goOnline();
    sync();
    EXPECT_FALSE(inCloud(created->id));
    EXPECT_FALSE(inCloud("t1"));
    EXPECT_TRUE(teacherIdsOf(repository->getTeachers({})).isEmpty());
}

TEST_F(HybridTeacherRepositoryTest, ChangesWithoutTeacherManageTouchNoStore) {
    seed(sampleTeacher("t1"));
    // The caller's uid equals the id of the seeded teacher, so the refusals hold even for the
    // caller's own record.
    user = AppUser{.uid = QStringLiteral("t1"), .role = UserRole::teacher, .schoolId = QStringLiteral("A")};
    const Failure denied = ServerFailure("Permission denied: teacherManage");
    const Json before = row("t1").value();
    // Both directions are tried because a change takes a different path in each; the permission
    // has to be checked before either path writes.
    for (bool online : {true, false}) {
        offline.network->set(online);
        EXPECT_EQ(repository->createTeacher(newTeacherZoya()).failure(), denied);
        EXPECT_EQ(repository->updateTeacher(editedTeacherT1()).failure(), denied);
        EXPECT_EQ(repository->archiveTeacher("t1").failure(), denied);
        EXPECT_EQ(repository->restoreTeacher("t1").failure(), denied);
        EXPECT_EQ(repository->deleteTeacher("t1").failure(), denied);
        EXPECT_EQ(repository->bulkArchive({"t1"}).failure(), denied);
        EXPECT_EQ(repository->bulkDelete({"t1"}).failure(), denied);
    }
    // After both rounds the row is identical to the one kept before, the queue has no entry of any
    // status, and no second row came from the refused creates.
    EXPECT_EQ(row("t1").value(), before);
    EXPECT_TRUE(offline.stack.syncQueue().allItems().value().empty());
    EXPECT_EQ(offline.db.query(LocalEntityType::teacher, LocalQuery{}).size(), 1u);
    EXPECT_TRUE(inCloud("t1"));
}

} // namespace
} // namespace morvik
