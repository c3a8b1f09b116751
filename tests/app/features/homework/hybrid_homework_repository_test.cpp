#include "app/features/homework/data/hybrid_homework_repository.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/homework/data/homework_dto.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "homework_fixtures.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

using testing::processEventsUntil;
using testing::sampleHomework;

// The school of the default user, of the access sources and of the sample records; a read for it
// sees them unless a test chooses another.
const QString hybridSchool = QStringLiteral("school-a");

// The cloud side as the test scripts it: a list (or a failure) for every read, counted.
class ScriptedHomeworkCloud final : public HomeworkRepository {
public:
    // A successful empty list until a test assigns something else; assigning a failure makes each
    // read fail until it is replaced.
    FailureOr<std::vector<Homework>> list = std::vector<Homework>{};
    FailureOr<std::vector<HomeworkSubmission>> submissions = std::vector<HomeworkSubmission>{};
    // Filled before the answer is returned, so failed reads count too.
    std::vector<HomeworkQuery> reads;
    int markings = 0;
    int uploads = 0;

    // Returns the whole list whatever the query asks for. A test can therefore tell whether a
    // result was narrowed by the repository or passed on as the cloud gave it.
    FailureOr<std::vector<Homework>> getHomeworks(const HomeworkQuery& query) override {
        reads.push_back(query);
        return list;
    }
    // The writes echo success and store nothing. A homework that inCloud() finds therefore came
    // through the sync queue, not through these methods.
    FailureOr<Homework> createHomework(const Homework& homework) override { return homework; }
    FailureOr<Homework> updateHomework(const Homework& homework) override { return homework; }
    FailureOr<void> deleteHomework(const QString&) override { return {}; }
    FailureOr<std::vector<HomeworkSubmission>> getSubmissions(const SubmissionQuery&) override { return submissions; }
    FailureOr<void> markSubmission(const HomeworkSubmission&) override {
        ++markings;
        return {};
    }
    FailureOr<QString> uploadFile(const QString& path, const QString&) override {
        ++uploads;
        return QStringLiteral("file:///") + path;
    }
};

// `day` is a day in May 2024 and sets the creation time, which decides the newest-first order: day
// 9 is listed before day 4.
Homework homeworkOf(const QString& id, const QString& classId, const QString& sectionId, int day,
                    const QString& school = hybridSchool) {
    Homework homework = sampleHomework(id, school);
    homework.classId = classId;
    homework.sectionId = sectionId;
    homework.createdAt = PreciseDateTime(QDateTime(QDate(2024, 5, day), QTime(9, 0), Qt::LocalTime));
    return homework;
}

// A failed read gives no ids, just as an empty list does, so tests that must tell them apart look
// at the result itself.
QStringList homeworkIds(const FailureOr<std::vector<Homework>>& list) {
    QStringList ids;
    if (list)
        for (const Homework& homework : *list)
            ids << homework.id;
    return ids;
}

// The offline stack over a memory cloud, a scripted cloud repository and the offline-first one over
// both, for a teacher of school A.
class HybridHomeworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stack has to be built, and any sync it starts has to finish, before the repository
        // takes its services; otherwise that run could overlap a test's first change. The access
        // lambda reads `user` at each call, so a test can switch users without a new repository.
        ASSERT_TRUE(offline.build());
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        repository.emplace(cloud, OfflineRegisterStore::servicesOf(offline.stack),
                           RegisterAccessSources{[this] { return user; }, [] { return std::optional(hybridSchool); }});
    }

    // Switches the simulated network only; it does not wait for a sync that the change may set
    // off.
    void setOnline(bool online) { offline.network->set(online); }
    // The background work started so far, and the sync it started, run to their end.
    void settle() {
        // The first drain lets queued work begin, and with it a sync; without it the wait could
        // see an idle manager and return too early. The last drain delivers what the finished run
        // has queued in turn.
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        testing::drainEvents();
    }
    void syncNow() {
        // Lets background work finish first, so the run requested below does not meet one already
        // in progress.
        settle();
        const QFuture<void> run = offline.stack.syncManager().syncAll(hybridSchool, true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        testing::drainEvents();
    }
    std::optional<Json> row(const QString& id) { return offline.db.getById(LocalEntityType::homework, id); }
    // Leaves out only cancelled and completed items. An item replaced by a later change is not
    // counted, while one in any other status still is.
    std::vector<SyncQueueItemModel> liveItems(const QString& entityId) {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityId == entityId && item.status != SyncOperationStatus::cancelled &&
                item.status != SyncOperationStatus::completed)
                live.push_back(item);
        return live;
    }
    // The same school-scoped key the repository is expected to use, so the helpers below see its
    // cached list and can plant one for it.
    QString cacheKey(const QString& school = hybridSchool) const {
        return CacheKeys::schoolScoped(CacheKeys::homework, school);
    }
    bool cached(const QString& school = hybridSchool) {
        return offline.stack.cache().getList(cacheKey(school)) != nullptr;
    }
    void cacheList(const std::vector<Homework>& list) {
        Json records = Json::array();
        for (const Homework& homework : list)
            records.push_back(homeworkToJson(homework));
        // Written directly to the cache, without rows or queue items, so a test can make the
        // cached list differ from the rows and see which of them answers.
        ASSERT_TRUE(offline.stack.cache().putJson(cacheKey(), records));
    }
    // Uses the repository's own row format but adds no queue item, so a row marked dirty here has
    // a local change that no upload is waiting for.
    void putRow(const Homework& homework, bool dirty = false) {
        ASSERT_TRUE(offline.db.put(LocalEntityType::homework,
                                   HybridHomeworkRepository::rowOf(homework, dirty, offline.clock.now())));
    }
    // A failed lookup counts as not there, the same as a missing document.
    bool inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::homeworks).doc(id).get();
        return document && document->exists();
    }

    // Declaration order matters: `offline` needs the folder's path when it is constructed, and
    // `repository` comes last so that it is destroyed before the stack, the cloud and the user it
    // works with.
    testing::ConsoleCapture console;
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::shared_ptr<ScriptedHomeworkCloud> cloud = std::make_shared<ScriptedHomeworkCloud>();
    std::optional<AppUser> user = AppUser{.uid = "teacher-1", .role = UserRole::teacher, .schoolId = hybridSchool};
    // Optional because it can only be built once SetUp() has built the stack.
    std::optional<HybridHomeworkRepository> repository;
};

enum class HomeworkChange { create, update, remove };

struct HybridWriteCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must be unique within the suite.
    const char* name;
    HomeworkChange change;
    bool online;
};

class HybridHomeworkWrites : public HybridHomeworkTest, public ::testing::WithParamInterface<HybridWriteCase> {};

// One body covers three kinds of change, each offline and online. The local outcome must be the
// same in both; only the checks after settle() depend on the network.
TEST_P(HybridHomeworkWrites, LandAsALocalRowAndAQueueItemAndSyncWhenOnline) {
    const HybridWriteCase& c = GetParam();
    setOnline(c.online);
    // A fixed time, so the stamped update time can be compared exactly: 07:30 on 2 May 2024
    // appears in the row as "2024-05-02T07:30:00.000".
    offline.clock.set(QDateTime(QDate(2024, 5, 2), QTime(7, 30), Qt::LocalTime));
    // Without a cached list beforehand, the later check that it was dropped would pass for any
    // code.
    cacheList({homeworkOf("cached", "class-5", "section-a", 1)});
    QString id = QStringLiteral("hw-1");
    // Update and delete start from a clean row; create starts with none.
    if (c.change != HomeworkChange::create) putRow(sampleHomework(id));
    // An update is of a record the cloud holds (a change of some fields never creates one).
    if (c.change == HomeworkChange::update)
        ASSERT_TRUE(
            offline.cloud->collection(collections::homeworks).doc(id).set(homeworkToDocument(sampleHomework(id))));

    switch (c.change) {
    case HomeworkChange::create: {
        // Created with an empty id, so the repository has to assign one.
        const auto created = repository->createHomework(sampleHomework(QString()));
        ASSERT_TRUE(created) << created.failure().message.toStdString();
        // The third group must start with 4, the UUID version, and the fourth with 8, 9, a or b,
        // the variant bits.
        static const QRegularExpression uuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        EXPECT_TRUE(uuidV4.match(created->id).hasMatch()) << created->id.toStdString();
        EXPECT_EQ(created->updatedAt, PreciseDateTime(offline.clock.now()));
        EXPECT_EQ(created->createdAt, sampleHomework().createdAt);
        // The checks after the switch look up the row and the queue item under the generated id.
        id = created->id;
        break;
    }
    case HomeworkChange::update: {
        Homework changed = sampleHomework(id);
        changed.title = QStringLiteral("Decimals");
        const auto updated = repository->updateHomework(changed);
        ASSERT_TRUE(updated) << updated.failure().message.toStdString();
        EXPECT_EQ(updated->title, "Decimals");
        EXPECT_EQ(updated->updatedAt, PreciseDateTime(offline.clock.now()));
        break;
    }
    case HomeworkChange::remove:
        ASSERT_TRUE(repository->deleteHomework(id));
        break;
    }

    // A deleted homework keeps its row, marked with "deletedAt"; the comparison also requires that
    // the other changes do not set that mark.
    const auto stored = row(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["dirty"], true);
    EXPECT_EQ((*stored)["syncStatus"], "pending");
    EXPECT_EQ(c.change == HomeworkChange::remove, stored->contains("deletedAt"));
    const auto items = liveItems(id);
    // Checked before settle(), so even in the online cases the item is still in the queue.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].entityType, "homework");
    EXPECT_EQ(items[0].schoolId, hybridSchool);
    switch (c.change) {
    case HomeworkChange::create:
    case HomeworkChange::update:
        EXPECT_EQ(items[0].operation,
                  c.change == HomeworkChange::create ? SyncQueueOperation::insert : SyncQueueOperation::update);
        EXPECT_EQ(items[0].priority, SyncQueuePriority::change);
        {
            Json record = items[0].payload;
            // The queued payload is the row's record plus, for an update, a list of the changed
            // fields under this key. With the key removed, the two must match exactly; for a
            // create the erase does nothing.
            record.erase(syncFieldChangeKey);
            EXPECT_EQ(record, (*stored)["payload"]);
            const auto change = syncFieldChangeOf(items[0].payload);
            EXPECT_EQ(c.change == HomeworkChange::update, change.has_value()) << "an update names what it changed";
            if (change)
                EXPECT_NE(std::find(change->fields.begin(), change->fields.end(), "title"), change->fields.end());
        }
        // The title is also held in the row's own "name" field, and the two must not drift apart.
        EXPECT_EQ((*stored)["name"], (*stored)["payload"]["title"]);
        EXPECT_EQ((*stored)["updatedAt"], "2024-05-02T07:30:00.000");
        break;
    case HomeworkChange::remove:
        EXPECT_EQ(items[0].operation, SyncQueueOperation::remove);
        EXPECT_EQ(items[0].priority, SyncQueuePriority::deletion);
        // The delete carries the record from before the change, so its title is still the sample's
        // "Fractions".
        EXPECT_EQ(items[0].payload["title"], "Fractions") << "the row as it stood";
        break;
    }
    EXPECT_FALSE(cached()) << "the school's cached list is dropped";

    settle();
    const bool deleted = c.change == HomeworkChange::remove;
    // The two sides are compared as booleans: online the queue must be empty by now, offline the
    // item must still be waiting.
    EXPECT_EQ(liveItems(id).empty(), c.online) << "online, the background sync uploads the change";
    if (c.change == HomeworkChange::update) {
        const auto document = offline.cloud->collection(collections::homeworks).doc(id).get();
        ASSERT_TRUE(document && document->exists());
        // The document exists in both cases, because it was put there at the start. Offline it
        // must still have the old title, online the new one. A delete has no check against the
        // cloud here, since its case put no document there.
        EXPECT_EQ(document->get(QStringLiteral("title")).toText() == "Decimals", c.online);
    } else if (!deleted) {
        EXPECT_EQ(inCloud(id), c.online);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HybridHomeworkWrites,
                         ::testing::Values(HybridWriteCase{"CreateOffline", HomeworkChange::create, false},
                                           HybridWriteCase{"CreateOnline", HomeworkChange::create, true},
                                           HybridWriteCase{"UpdateOffline", HomeworkChange::update, false},
                                           HybridWriteCase{"UpdateOnline", HomeworkChange::update, true},
                                           HybridWriteCase{"DeleteOffline", HomeworkChange::remove, false},
                                           HybridWriteCase{"DeleteOnline", HomeworkChange::remove, true}),
                         [](const ::testing::TestParamInfo<HybridWriteCase>& info) { return info.param.name; });

// The school of a homework is read from its row. With no row there is none to put on the queue
// item and no way to know whose cached list is out of date, so the list stays.
TEST_F(HybridHomeworkTest, ADeleteWithoutALocalRowQueuesOnlyTheIdForNoSchool) {
    setOnline(false);
    cacheList({homeworkOf("cached", "class-5", "section-a", 1)});
    ASSERT_TRUE(repository->deleteHomework("gone"));
    const auto items = liveItems("gone");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].operation, SyncQueueOperation::remove);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::deletion);
    EXPECT_EQ(items[0].payload, Json({{"id", "gone"}}));
    EXPECT_EQ(items[0].schoolId, "");
    EXPECT_TRUE(cached()) << "no school's cached list is dropped";
}

TEST_F(HybridHomeworkTest, AHomeworkCreatedAndDeletedOfflineStaysDeletedAfterTheSync) {
    setOnline(false);
    const auto created = repository->createHomework(sampleHomework(QString()));
    ASSERT_TRUE(created);
    // Starts from the returned homework to keep its generated id; a fresh sample would be a
    // different record.
    Homework changed = *created;
    changed.title = QStringLiteral("Decimals");
    ASSERT_TRUE(repository->updateHomework(changed));
    ASSERT_TRUE(repository->deleteHomework(created->id));
    // Create, update and delete have each queued a change, yet one live item is left. If the
    // create were still live, the sync could upload the homework again after its deletion.
    ASSERT_EQ(liveItems(created->id).size(), 1u) << "only the delete is left";
    setOnline(true);
    syncNow();
    EXPECT_FALSE(inCloud(created->id));
    EXPECT_TRUE(liveItems(created->id).empty());
}

TEST_F(HybridHomeworkTest, OfflineReadsComeFromTheCachedListOrTheRowsNarrowedAndNewestFirst) {
    setOnline(false);
    EXPECT_TRUE(repository->getHomeworks({.schoolId = hybridSchool}).value().empty()) << "nothing kept yet";

    putRow(homeworkOf("row-only", "class-5", "section-a", 1));
    // With no cached list yet, the read falls back to the local rows.
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool})), QStringList{"row-only"});

    cacheList({homeworkOf("c5a-old", "class-5", "section-a", 1), homeworkOf("c6a", "class-6", "section-a", 4),
               homeworkOf("c5b", "class-5", "section-b", 3), homeworkOf("c5a-new", "class-5", "section-a", 9)});
    // "row-only" is missing because the cached list is used instead of the rows, not merged with
    // them. The four records were cached out of order and come back by creation day: 9, 4, 3, 1.
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool})),
              (QStringList{"c5a-new", "c6a", "c5b", "c5a-old"}))
        << "the cached list comes first";
    // The filters also apply to the cached list: class 5, section A keeps days 9 and 1, still
    // newest first.
    EXPECT_EQ(homeworkIds(
                  repository->getHomeworks({.schoolId = hybridSchool, .classId = "class-5", .sectionId = "section-a"})),
              (QStringList{"c5a-new", "c5a-old"}));
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool, .subject = "Science"})), QStringList{});
}

// Guards against treating an empty school as "all schools", which would show one school's rows to
// a reader who has none.
TEST_F(HybridHomeworkTest, AnEmptySchoolReadsOnlyTheRowsStoredWithoutASchool) {
    setOnline(false);
    putRow(homeworkOf("school-row", "class-5", "section-a", 1));
    putRow(homeworkOf("no-school-row", "class-5", "section-a", 2, QString()));
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = ""})), QStringList{"no-school-row"});
}

TEST_F(HybridHomeworkTest, OnlineALocalListAnswersAtOnceAndTheCloudListReplacesItInTheBackground) {
    putRow(homeworkOf("local", "class-5", "section-a", 1));
    // Marked dirty, so the refresh from the cloud must not overwrite it.
    putRow(homeworkOf("edited", "class-5", "section-a", 2), true);
    Homework cloudEdited = homeworkOf("edited", "class-5", "section-a", 2);
    cloudEdited.title = QStringLiteral("Cloud title");
    cloud->list = std::vector<Homework>{homeworkOf("remote", "class-5", "section-a", 5), cloudEdited};

    // Days 2 and 1, newest first: only what was local before the call.
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool})), (QStringList{"edited", "local"}));
    settle();
    // The one read is the background refresh; settle() has let it run by now.
    EXPECT_EQ(cloud->reads.size(), 1u) << "the cloud is not awaited when the local list has rows";
    EXPECT_EQ(row("remote").value()["dirty"], false);
    // The cloud sent "Cloud title" for this record; had the refresh replaced the row, the user's
    // unsent edit would be lost.
    EXPECT_EQ(row("edited").value()["payload"]["title"], "Fractions") << "a local change is left alone";
    EXPECT_EQ(row("edited").value()["dirty"], true);
    ASSERT_TRUE(cached());
    // Now answered from the list cached by the refresh: "remote" of day 5, then "edited" of day 2.
    // "local" is gone because the cloud did not include it.
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool})), (QStringList{"remote", "edited"}));
}

TEST_F(HybridHomeworkTest, OnlineAnEmptyLocalListAwaitsTheCloudAndAFailingCloudIsShown) {
    cloud->list = GenericFailure("Failed to get homeworks: unavailable");
    const auto failing = repository->getHomeworks({.schoolId = hybridSchool});
    ASSERT_FALSE(failing) << "the cloud's failure, not the empty local list";
    EXPECT_EQ(failing.failure().message, "Failed to get homeworks: unavailable");
    // Lets the failed read finish before the script changes, so the next answer belongs to the
    // next call.
    settle();

    cloud->list =
        std::vector<Homework>{homeworkOf("c5", "class-5", "section-a", 1), homeworkOf("c6", "class-6", "section-a", 2)};
    // The query asks for class 5 but "c6" is returned as well: an awaited cloud answer is passed
    // on without being narrowed or sorted again, and the cloud is trusted to apply the query.
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool, .classId = "class-5"})),
              (QStringList{"c5", "c6"}))
        << "the cloud's answer as it came";
    settle();
    // Caching a narrowed answer under the school's key would make a later full read miss the other
    // classes.
    EXPECT_FALSE(cached()) << "a narrowed read keeps rows, never the school's cached list";
    EXPECT_TRUE(row("c6"));
    // Both homeworks now come from the rows kept by the narrowed read; the refresh behind this
    // unfiltered call is what fills the cache.
    EXPECT_EQ(homeworkIds(repository->getHomeworks({.schoolId = hybridSchool})).size(), 2);
    settle();
    EXPECT_TRUE(cached()) << "the unfiltered read is cached";
}

TEST_F(HybridHomeworkTest, SubmissionsAndUploadsNeedAConnection) {
    // Here the network is up and only the read fails: it gives an empty list instead of a failure,
    // unlike getHomeworks.
    cloud->submissions = GenericFailure("Failed to get submissions: unavailable");
    EXPECT_TRUE(repository->getSubmissions({.schoolId = hybridSchool}).value().empty()) << "a failing read";
    HomeworkSubmission submission;
    submission.homeworkId = "hw-1";
    submission.studentId = "student-1";
    EXPECT_TRUE(repository->markSubmission(submission));
    EXPECT_TRUE(repository->uploadFile("homework_attachments/school-a/1_a.pdf", "/tmp/a.pdf"));

    setOnline(false);
    // The cloud now has a submission to give, so an empty result offline shows that it was not
    // asked.
    cloud->submissions = std::vector<HomeworkSubmission>{submission};
    EXPECT_TRUE(repository->getSubmissions({.schoolId = hybridSchool}).value().empty());
    const auto marked = repository->markSubmission(submission);
    ASSERT_FALSE(marked);
    EXPECT_EQ(marked.failure().message, "Marking submissions requires a connection");
    const auto uploaded = repository->uploadFile("homework_attachments/school-a/1_a.pdf", "/tmp/a.pdf");
    ASSERT_FALSE(uploaded);
    EXPECT_EQ(uploaded.failure().message, "File upload requires a connection");
    // Still one each, from the online calls: the offline attempts were refused before they reached
    // the cloud.
    EXPECT_EQ(cloud->markings, 1);
    EXPECT_EQ(cloud->uploads, 1);
}

TEST_F(HybridHomeworkTest, ChangesWithoutHomeworkManageWriteNothing) {
    // Offline, so a change that was wrongly let through would stay in the queue, where the last
    // check can see it.
    setOnline(false);
    putRow(sampleHomework("hw-1"));
    for (std::optional<AppUser> who :
         {std::optional<AppUser>(),
          std::optional(AppUser{.uid = "student-1", .role = UserRole::student, .schoolId = hybridSchool}),
          std::optional(AppUser{.uid = "parent-1", .role = UserRole::parent, .schoolId = hybridSchool})}) {
        // Takes effect at once, because the repository asks for the user on each call. The three
        // are nobody signed in, a student and a parent.
        user = who;
        EXPECT_FALSE(repository->createHomework(sampleHomework("new")));
        EXPECT_FALSE(repository->updateHomework(sampleHomework("hw-1")));
        EXPECT_FALSE(repository->deleteHomework("hw-1"));
    }
    EXPECT_FALSE(row("new"));
    // The row must be unmarked as well as present: a dirty row without a queue item would hold
    // back later refreshes from the cloud.
    EXPECT_EQ(row("hw-1").value()["dirty"], false);
    EXPECT_TRUE(liveItems("hw-1").empty());
}

} // namespace
} // namespace morvik
